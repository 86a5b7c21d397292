// Test hooks for Qt's dialogs and drop-down menus: a timer that fires inside
// their own loop reads the window and closes it.
#include "platform/ui/testhooks/ModalTestHooks.h"

#include "platform/ui/Focus.h"
#include "platform/ui/private/FileDetails_p.h"
#include "platform/ui/private/QtApplication_p.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace platform_ui::test {

namespace {

// QWidget::mouseGrabber is set only by grabMouse, which Qt's own dialogs and
// menus never call: a grabber is one of our windows.
bool MouseHeldByUs() {
    return GetCapture() != nullptr || QWidget::mouseGrabber() != nullptr;
}

void Record(QDialog* dialog, TShownDialog& shown) {
    shown.Seen = true;
    shown.MouseHeld = MouseHeldByUs();
    shown.Title = dialog->windowTitle().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) shown.Text = box->text().toStdString();
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    buttons.removeIf([](QPushButton* b) { return !b->isVisible(); });
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    for (QPushButton* b : buttons) {
        const QRect r(b->mapTo(dialog, QPoint(0, 0)), b->size());
        if (b->isDefault()) shown.DefaultButton = static_cast<int>(shown.ButtonTexts.size());
        shown.ButtonTexts.push_back(b->text().toStdString());
        shown.ButtonRects.push_back(Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()));
    }
    const QImage image = dialog->grab().toImage();
    shown.Size = {image.width(), image.height()};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            shown.Pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
}

// Calls Handle with the window Find answers once there is one, looking again
// every few milliseconds for about a second; past that, calls TimedOut.
template <class TWindow>
void WhenUp(std::function<TWindow*()> Find, std::function<void(TWindow*)> Handle, int triesLeft = 100,
            std::function<void()> TimedOut = {}) {
    QTimer::singleShot(10, [Find, Handle, triesLeft, TimedOut] {
        if (TWindow* window = Find())
            Handle(window);
        else if (triesLeft > 0)
            WhenUp(Find, Handle, triesLeft - 1, TimedOut);
        else if (TimedOut)
            TimedOut();
    });
}

QDialog* ActiveModalDialog() {
    return qobject_cast<QDialog*>(QApplication::activeModalWidget());
}

// A left button press or release at Global, sent to Window as the window
// system sends it.
void SendButton(QWindow* Window, QEvent::Type Type, const QPoint& Global) {
    const QPointF local = Window->mapFromGlobal(Global);
    QMouseEvent event(Type, local, local, QPointF(Global), Qt::LeftButton,
                      Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window, &event);
}

// The name completer's list of Edit while it shows under the field, else null.
QWidget* OpenCompleterList(QLineEdit* Edit) {
    QWidget* list = Edit->completer() ? Edit->completer()->popup() : nullptr;
    return list && list->isVisible() ? list : nullptr;
}

// Clicks the dialog's accept button with the completer's list (if open)
// holding the mouse; a box raised meanwhile is answered No.
void ClickAccept(QFileDialog* dialog, QLineEdit* edit, TAcceptedFileDialog& accepted) {
    QWidget* list = OpenCompleterList(edit);
    accepted.CompleterOpen = list != nullptr;
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QPushButton* accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                          : QDialogButtonBox::Open);
    const QPoint at = accept->mapToGlobal(accept->rect().center());
    QPointer<QFileDialog> guarded(dialog);
    // Only while the dialog is up: the look goes on for a second, and a box
    // after it is another's (Accepted may be gone by then).
    WhenUp<QMessageBox>(
        [guarded]() -> QMessageBox* {
            return guarded && guarded->isVisible() ? qobject_cast<QMessageBox*>(QApplication::activeModalWidget())
                                                   : nullptr;
        },
        [&accepted](QMessageBox* box) {
            accepted.Question = box->text().toStdString();
            box->done(QMessageBox::No);
        });
    SendButton(accepted.CompleterOpen ? list->windowHandle() : dialog->windowHandle(), QEvent::MouseButtonPress, at);
    if (guarded) SendButton(dialog->windowHandle(), QEvent::MouseButtonRelease, at);
    QTimer::singleShot(50, [guarded] {
        if (guarded && guarded->isVisible()) guarded->reject();
    });
}

// The row of the file Name in a file dialog's detail view, if listed yet.
QModelIndex FileRow(QTreeView* Details, const std::string& Name) {
    QAbstractItemModel* model = Details->model();
    const QModelIndexList found = model->match(model->index(0, 0, Details->rootIndex()), Qt::DisplayRole,
                                               QString::fromStdString(Name), 1, Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.front();
}

// Each column's text of Row as its delegate paints it, and whether each
// column after the name is as wide as that text needs.
void ReadFileRow(QTreeView* Details, const QModelIndex& Row, TShownFileDetails& Shown) {
    QCoreApplication::processEvents(); // the columns take their widths
    Shown.ColumnsFit = true;
    for (int column = 0; column < Details->model()->columnCount(Details->rootIndex()); ++column) {
        const QModelIndex cell = Row.siblingAtColumn(column);
        QAbstractItemDelegate* delegate = Details->itemDelegateForIndex(cell);
        QStyleOptionViewItem option;
        option.initFrom(Details);
        QString text = cell.data().toString();
        if (auto* chinese = dynamic_cast<TChineseFileDetails*>(delegate)) {
            chinese->initStyleOption(&option, cell);
            text = option.text;
        }
        Shown.Texts.push_back(text.toStdString());
        if (column > 0 && Details->header()->sectionSize(column) < delegate->sizeHint(option, cell).width())
            Shown.ColumnsFit = false;
    }
}

} // namespace

void CloseNextDialog(TShownDialog& Shown) {
    EnsureQtApplication();
    WhenUp<QDialog>(ActiveModalDialog, [&Shown](QDialog* dialog) {
        Record(dialog, Shown);
        dialog->reject();
    });
}

void TypeAndAcceptNextFileDialog(const std::string& Name, TAcceptedFileDialog& Accepted) {
    EnsureQtApplication();
    WhenUp<QFileDialog>([] { return qobject_cast<QFileDialog*>(ActiveModalDialog()); },
                        [Name, &Accepted](QFileDialog* dialog) {
                            Accepted.Seen = true;
                            // The file system model lists the folder in a thread of its own;
                            // names typed before it has are completed from nothing.
                            auto* files = dialog->findChild<QAbstractItemView*>("listView");
                            const auto listed = [files]() -> QAbstractItemView* {
                                return files->model()->rowCount(files->rootIndex()) > 0 ? files : nullptr;
                            };
                            const auto typeAndClick = [dialog, Name, &Accepted] {
                                auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                                edit->setFocus();
                                for (const QChar c : QString::fromStdString(Name)) {
                                    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                                    QCoreApplication::sendEvent(edit, &press);
                                }
                                const auto listOpen = [edit] { return OpenCompleterList(edit); };
                                const auto click = [dialog, edit, &Accepted] { ClickAccept(dialog, edit, Accepted); };
                                WhenUp<QWidget>(
                                    listOpen, [click](QWidget*) { click(); }, 100, click);
                            };
                            WhenUp<QAbstractItemView>(
                                listed, [typeAndClick](QAbstractItemView*) { typeAndClick(); }, 300, typeAndClick);
                        });
}

void ReadNextFileDialogDetails(const std::string& Name, TShownFileDetails& Shown) {
    EnsureQtApplication();
    WhenUp<QFileDialog>([] { return qobject_cast<QFileDialog*>(ActiveModalDialog()); },
                        [Name, &Shown](QFileDialog* dialog) {
                            Shown.Seen = true;
                            dialog->setViewMode(QFileDialog::Detail);
                            auto* details = dialog->findChild<QTreeView*>("treeView");
                            // The folder is listed in a thread of its own.
                            const auto listed = [details, Name]() -> QTreeView* {
                                return FileRow(details, Name).isValid() ? details : nullptr;
                            };
                            const auto read = [dialog, details, Name, &Shown] {
                                if (const QModelIndex row = FileRow(details, Name); row.isValid())
                                    ReadFileRow(details, row, Shown);
                                dialog->reject();
                            };
                            WhenUp<QTreeView>(
                                listed, [read](QTreeView*) { read(); }, 300, read);
                        });
}

void CloseNextMenu(TShownMenu& Shown) {
    EnsureQtApplication();
    WhenUp<QMenu>([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                  [&Shown](QMenu* menu) {
                      Shown.Seen = true;
                      Shown.MouseHeld = MouseHeldByUs();
                      if (QAction* active = menu->activeAction()) Shown.ActiveItem = active->text().toStdString();
                      menu->close();
                  });
}

} // namespace platform_ui::test
