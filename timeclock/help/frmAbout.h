#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAbout;
}

// The About box: the program's title and version, and a button that starts the
// system information tool named in the registry.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);
    ~frmAbout() override;

    // Opens the window, or brings the open one to the front.
    static frmAbout *showWindow();

    static QString programTitle();
    // "Versión " and major.minor.revision of a version text such as "1.0.0".
    static QString versionCaption(const QString &version);

private:
    void cmdSysInfo_Click();
    bool startSysInfo();

    std::unique_ptr<Ui::frmAbout> m_ui;
};
