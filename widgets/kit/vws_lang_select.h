#pragma once
// The language selector of a control: its window onto the module-wide language table. Every
// selector shows the same table and the same current language.
#include <QString>
#include <QStringList>

class VWSLangSelect {
public:
    // The text of a key in the current language, or the key itself when it has none.
    QString GetText(const QString& key) const;
    QString Language() const;
    // Switches the current language of the whole panel; all labels follow.
    void setLanguage(const QString& code);
    QStringList Languages() const;
};
