#pragma once

#include <QObject>

// Ends the program once its first frame is drawn: at the first paint event of
// any widget the application is asked to quit, and the quit comes after the
// rest of that frame, queued behind it. Bench-only: the launchers that use it
// build each program's main window as its main.cpp does, so what they time is
// the start-up of the program's library up to its first frame.
class FirstFrame : public QObject
{
    Q_OBJECT

public:
    // Installed on the application; with stay, only watches and never quits.
    static void install(bool stay = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FirstFrame(bool stay, QObject *parent);

    bool m_stay = false;
    bool m_seen = false;
};
