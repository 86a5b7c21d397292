// The file dialog's detail view in the program's language: Qt's file model
// writes sizes, types and dates in the locale of the environment, English
// where that is unset; this delegate shows them in Chinese.
#pragma once

#include <QStyledItemDelegate>

namespace platform_ui {

class TChineseFileDetails : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Public, so that what a row shows can be read as the view paints it.
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;
};

} // namespace platform_ui
