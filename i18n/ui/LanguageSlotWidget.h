#pragma once

#include <QWidget>

class QLabel;

// One language slot of the Software Options dialog: the flag picture ("I_L<n>") and the language
// name ("L_L<n>") side by side. A left click on either chooses the language; the room between
// them does not.
class LanguageSlotWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int PictureSize = 48;

    // `number` is the slot's place on the page, 1 to 6, which names its two controls.
    LanguageSlotWidget(int number, QWidget *parent);

    // Shows `name` with the picture in `flagFile`; when that is empty or cannot be loaded the
    // picture is hidden and the name still shows.
    void showLanguage(const QString &name, const QString &flagFile);
    // The slot's accessible name: `nameTemplate` with the language shown as %1 ("Language: Deutsch").
    void nameAfterLanguage(const QString &nameTemplate);

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab reaches the slot; Space or Enter chooses its language, as a click does.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_picture = nullptr;
    QLabel *m_name = nullptr;
};
