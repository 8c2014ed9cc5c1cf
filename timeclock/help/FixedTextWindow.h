#pragma once

#include <QDialog>

class QKeyEvent;
class QPushButton;

// A window that shows one fixed text and closes with its one button: the help
// topics and the credits. Each closes for good, so the next opening starts afresh.
class FixedTextWindow : public QDialog
{
    Q_OBJECT

public:
    // Which keys press the closing button besides a click.
    enum class CloseKeys { EnterAndEscape, EnterOnly, ClickOnly };

    explicit FixedTextWindow(QWidget *parent = nullptr);

protected:
    void setCloseButton(QPushButton *button, CloseKeys keys);
    void keyPressEvent(QKeyEvent *event) override;
};
