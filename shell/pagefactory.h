#pragma once
// The page table: the 33 page ids that navigation accepts, in the order they are matched, and the creator
// each page area registers for its ids. The shell knows no page class: the program's top makes the table,
// registers them, and hands it to the main window; a test makes a table of its own.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class MyDialog;
class QWidget;

class PageFactory
{
public:
    // Builds a page as (id, name, no parent).
    using Creator = std::function<MyDialog *(const QString &id, const QString &name)>;

    // The creator of a page class constructed as Page(id, name, parent).
    template <class Page> static Creator creatorOf()
    {
        return [](const QString &id, const QString &name) -> MyDialog * { return new Page(id, name, nullptr); };
    }

    // All page ids in table order, as written in the program (untranslated).
    static QStringList pageIds();
    // The ids that no page class has been registered for.
    QStringList missingPageIds() const;

    // The table entry whose translated id equals id (case-sensitive): its translated id, or an empty
    // text when id is not a page id.
    static QString tableId(const QString &id);

    // The page of id, or nullptr when id is not in the table or no page is registered for it.
    MyDialog *create(const QString &id, const QString &name) const;

    // The program's own page of a table id; an empty creator takes the registration back. False when id is
    // not a page id.
    bool registerPage(const QString &id, const Creator &creator);

    // Replaces the creator of a table id over its registered page (an empty creator restores the registered
    // one), for a test that stands a page of its own in for the program's. False when id is not a page id.
    bool setCreator(const QString &id, const Creator &creator);
    void resetCreators();

private:
    // Creators by untranslated id: what the program registered, and what a test put over it.
    QHash<QString, Creator> registered;
    QHash<QString, Creator> replaced;
};
