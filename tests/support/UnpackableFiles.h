// Files that no archive can carry whole, made at a path: a zip writer
// passes over the one and waits for ever on the other.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

struct TUnpackableFile {
    const char* Name;
    void (*Make)(const std::string& File);
};

inline const TUnpackableFile UnpackableFiles[] = {
    {"a link to nothing", [](const std::string& File) { std::filesystem::create_symlink("/nonexistent/file", File); }},
    {"a pipe", [](const std::string& File) { ASSERT_EQ(::mkfifo(File.c_str(), 0600), 0); }},
};
