#include "HelpTopicWindow.h"
#include "ui_frmbusqueda.h"
#include "ui_frmguia.h"
#include "ui_frmmenus.h"
#include "ui_frmquees.h"
#include "ui_frmregistro.h"
#include "ui_frmsistema.h"

#include "ui/SingleWindow.h"

#include <QHash>
#include <QPointer>

namespace {
// The widgets belong to the window once the form has set them up; of the form
// only its closing button is wanted.
template<typename Form>
QPushButton *setUpForm(QDialog *window)
{
    Form form;
    form.setupUi(window);
    return form.cmdAceptar;
}
} // namespace

struct HelpTopicWindow::Topic
{
    const char16_t *key;
    QPushButton *(*setUp)(QDialog *window);
    CloseKeys keys;
};

HelpTopicWindow::HelpTopicWindow(const Topic &topic)
{
    setCloseButton(topic.setUp(this), topic.keys);
}

HelpTopicWindow *HelpTopicWindow::showTopic(const QString &key)
{
    static const Topic topics[] = {
        {u"que_es", setUpForm<Ui::frmquees>, CloseKeys::EnterAndEscape},
        {u"sistema", setUpForm<Ui::frmsistema>, CloseKeys::EnterAndEscape},
        {u"guia", setUpForm<Ui::frmguia>, CloseKeys::EnterAndEscape},
        {u"menus", setUpForm<Ui::frmmenus>, CloseKeys::EnterAndEscape},
        // The registration topic has always closed by a click only.
        {u"registro", setUpForm<Ui::frmregistro>, CloseKeys::ClickOnly},
        {u"busqueda", setUpForm<Ui::frmbusqueda>, CloseKeys::EnterAndEscape},
    };
    // One window per topic for the whole program.
    static QHash<QString, QPointer<HelpTopicWindow>> windows;
    for (const Topic &topic : topics) {
        if (key == QStringView(topic.key))
            return showSingleWindow(windows[key], [&topic] { return new HelpTopicWindow(topic); });
    }
    return nullptr;
}
