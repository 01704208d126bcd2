// The phrase window `huifu`: the two lists of canned phrases read from the
// phrase file chat.ini beside the program (GBK), one list shown at a time.
// A double click on a phrase asks for it to be sent.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <vector>

namespace qintar {

// The most phrases a list holds: a phrase's number travels in one byte.
inline constexpr int kMaxPhrases = 255;

// The phrase count of a `num` value: its leading decimal number rounded to the
// nearest whole number (a half to the even one), 0 when it starts with none,
// at most kMaxPhrases.
int PhraseCount(const QString& value);

// The phrases of a section of the phrase file, `num` of them, a missing key
// giving an empty phrase. A missing file gives none.
std::vector<QString> ReadPhrases(const QString& iniPath, const QString& section);

class huifu final : public QWidget {
    Q_OBJECT
public:
    // Loads both lists from the phrase file at iniPath; the window stays in
    // front of the table window.
    explicit huifu(const QString& iniPath, QWidget* table = nullptr);

    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QLabel* Label1 = nullptr;

    // The list of kind 1 or 2 (null for another kind).
    QListWidget* List(int kind) const;
    // Phrase `number` (from 1) of list kind 1 or 2; empty outside the list.
    QString Phrase(int kind, int number) const;

signals:
    // A phrase of list kind 1 or 2 was double-clicked (row from 0).
    void PhraseChosen(int kind, int row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap background_;
};

}  // namespace qintar
