// What the word-processor tests share: a recorder of what the shell would
// open, and the word processor itself as the judge of a document's text.
#pragma once

#include "platform/office/Word.h"
#include "platform/os/Shell.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/FileContents.h"

// Records the targets instead of starting programs while it lives, and
// answers Answer; new documents started from a file go to FromTemplate and
// answer TemplateAnswer (by default, as on a desktop whose program does not
// take that start).
class LaunchRecorder {
public:
    LaunchRecorder()
        : FPrevious(SetShellLauncher([this](const std::string& Target) {
              Launched.push_back(Target);
              if (OnLaunch) OnLaunch(Target);
              return Answer;
          })),
          FPreviousStarter(SetTemplateStarter([this](const std::string& File) {
              FromTemplate.push_back(File);
              return TemplateAnswer;
          })) {}
    ~LaunchRecorder() {
        SetTemplateStarter(FPreviousStarter);
        SetShellLauncher(FPrevious);
    }
    LaunchRecorder(const LaunchRecorder&) = delete;
    LaunchRecorder& operator=(const LaunchRecorder&) = delete;

    std::vector<std::string> Launched;
    int Answer = SE_SUCCESS;
    // What the started program does on its target, such as leaving a lock.
    std::function<void(const std::string& Target)> OnLaunch;
    std::vector<std::string> FromTemplate;
    int TemplateAnswer = SE_ERR_NOASSOC;

private:
    TShellLauncher FPrevious;
    TTemplateStarter FPreviousStarter;
};

// The document's text as the word processor reads it (converted headless to
// plain text in a profile of its own); nullopt, with the test skipped, when
// soffice is missing, and a failure instead under CI=true.
inline std::optional<std::string> TextAsTheWordProcessorReadsIt(const std::string& Document) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") ADD_FAILURE() << "soffice is missing (libreoffice-writer-nogui)";
        return std::nullopt;
    }
    TScratchFolder work;
    const std::string command = "cd '" + work.Path() + "' && soffice -env:UserInstallation=file://" + work.Path() +
                                "profile --headless --convert-to txt:Text --outdir '" + work.Path() + "out' '" +
                                Document + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string stem = Document.substr(Document.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find_last_of('.'));
    return ReadFileContents(work / ("out/" + stem + ".txt"));
}

inline std::string ThisUser() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : "";
}

inline std::string ThisHost() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
}

// A lock file's text as a word processor writes it, naming User on Host.
inline std::string LockText(const std::string& User, const std::string& Host) {
    return "Zhang San," + User + "," + Host + ",12.12.2026 10:00,file:///home/x/.config/libreoffice/4;";
}
