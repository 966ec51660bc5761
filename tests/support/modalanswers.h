#pragma once
// Answers the station's dialogs in a test as a user would: the dialog's own exec() runs, and once a dialog of a type
// the test answers is shown, the test's answer runs on it from the event loop that runs the dialog. The answer may
// fill the form and press its buttons; the dialog then closes with the answer's result, so exec() returns what the
// answer returned. Only a modal dialog is answered (exec(), open(), or show() of a modal one), also one that shows
// itself before its exec() makes it modal; a dialog a test shows without modality, to look at it, is left alone.
// Lives in the test: answers end with it.
//
//     ModalAnswers modal;
//     modal.answer<ORVMessageBox>([](ORVMessageBox &box) { return int(QDialog::Accepted); });

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <map>

class ModalAnswers : public QObject
{
public:
    ModalAnswers() { qApp->installEventFilter(this); }
    ~ModalAnswers() override { qApp->removeEventFilter(this); }
    ModalAnswers(const ModalAnswers &) = delete;
    ModalAnswers &operator=(const ModalAnswers &) = delete;

    // Every dialog of type Dialog shown from now on is answered by answer, until another answer or forget.
    template <class Dialog, class Answer> void answer(Answer answer)
    {
        std::function<int(Dialog &)> typed(answer);
        if (!typed) {
            forget<Dialog>();
            return;
        }
        answers[&Dialog::staticMetaObject] = [typed](QDialog &dialog) { return typed(static_cast<Dialog &>(dialog)); };
    }

    // Dialogs of type Dialog are left to whoever shows them.
    template <class Dialog> void forget() { answers.erase(&Dialog::staticMetaObject); }

    // The answer to a file dialog: path chosen as if typed into its name field, or, for an empty path, nothing
    // chosen (Rejected).
    static int chooseFile(QFileDialog &dialog, const QString &path)
    {
        if (path.isEmpty())
            return QDialog::Rejected;
        // The dialog's list may still be reading the folder: the typed name alone decides.
        if (auto *list = dialog.findChild<QListView *>("listView"))
            list->clearSelection();
        dialog.findChild<QLineEdit *>("fileNameEdit")->setText(path);
        return QDialog::Accepted;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous())
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        if (!answerFor(dialog->metaObject()))
            return false;
        // Answered once the dialog runs: from its exec()'s event loop, or the next turn of the loop that shows it.
        QPointer<QDialog> shown(dialog);
        QMetaObject::invokeMethod(
            this,
            [this, shown] {
                if (!shown || !shown->isVisible() || !shown->isModal())
                    return;
                const auto answer = answerFor(shown->metaObject());
                if (!answer)
                    return;
                const int result = answer(*shown);
                if (!shown)
                    return;
                if (shown->isVisible())
                    shown->done(result);
                else
                    shown->setResult(result); // closed by the answer's own press: exec() still returns the answer
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<int(QDialog &)> answerFor(const QMetaObject *type) const
    {
        for (; type; type = type->superClass()) {
            const auto it = answers.find(type);
            if (it != answers.end())
                return it->second;
        }
        return {};
    }

    std::map<const QMetaObject *, std::function<int(QDialog &)>> answers;
};
