#include "frmAbout.h"
#include "ui_frmAbout.h"

#include "platform/Registry.h"
#include "ui/MessageBox.h"
#include "ui/SingleWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QProcess>
#include <QVersionNumber>

#include <optional>

namespace {
const QString sysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString sysInfoValue = QStringLiteral("PATH");
const QString sysInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString sysInfoLocationValue = QStringLiteral("MSINFO");
const QString sysInfoProgram = QStringLiteral("MSINFO32.EXE");

// A value is read into a buffer of this many characters; a longer one does not fit
// and counts as not found.
constexpr qsizetype maxValueLength = 1024;

std::optional<QString> readValue(const QString &key, const QString &value)
{
    std::optional<QString> text = Registry::localMachineValue(key, value);
    if (text && text->size() > maxValueLength)
        return std::nullopt;
    return text;
}

bool start(const QString &program)
{
    // The path is started as it stands, never handed to a shell.
    return !program.isEmpty() && QProcess::startDetached(program, {});
}
} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::frmAbout>())
{
    m_ui->setupUi(this);
    // A fixed dialog border with only a close button; as a dialog it stays off the
    // taskbar, and with no parent Qt centres it on the screen.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    m_ui->picIcon->setPixmap(QIcon(QStringLiteral(":/timeclock/help/tikora.png")).pixmap(48, 48));

    setWindowTitle(QStringLiteral("Acerca de ") + programTitle());
    m_ui->lblVersion->setText(versionCaption(QStringLiteral(TIKORA_VERSION)));
    m_ui->lblTitle->setText(programTitle());

    // Aceptar is the default button; Esc closes the box as well.
    connect(m_ui->cmdOK, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

frmAbout::~frmAbout() = default;

frmAbout *frmAbout::showWindow()
{
    static QPointer<frmAbout> window;
    return showSingleWindow(window, [] { return new frmAbout; });
}

QString frmAbout::programTitle()
{
    return QStringLiteral("Tikora");
}

QString frmAbout::versionCaption(const QString &version)
{
    const QVersionNumber number = QVersionNumber::fromString(version);
    return QStringLiteral("Versión %1.%2.%3")
        .arg(number.majorVersion())
        .arg(number.minorVersion())
        .arg(number.microVersion());
}

void frmAbout::cmdSysInfo_Click()
{
    if (!startSysInfo()) {
        MessageBox::show(this, MessageBox::Icon::NoIcon, programTitle(),
                         QStringLiteral("La información del sistema no está disponible en este momento"));
    }
}

bool frmAbout::startSysInfo()
{
    // The tool's own entry names it; once found, a failure to start it is final.
    if (const std::optional<QString> path = readValue(sysInfoKey, sysInfoValue))
        return start(*path);

    // Else the folder of the shared tools may hold it.
    if (const std::optional<QString> folder = readValue(sysInfoLocationKey, sysInfoLocationValue)) {
        const QString program = QDir::cleanPath(*folder + QLatin1Char('/') + sysInfoProgram);
        if (QFileInfo(program).isFile())
            return start(QDir::toNativeSeparators(program));
    }
    return false;
}
