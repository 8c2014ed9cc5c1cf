#pragma once

#include "FixedTextWindow.h"

#include <QString>

// A help topic: one fixed text on a form of its own (frmquees, frmsistema,
// frmguia, frmmenus, frmregistro, frmbusqueda, the form's name being the
// window's), closed with its "Aceptar" button and, for most, with Enter and Esc.
class HelpTopicWindow : public FixedTextWindow
{
    Q_OBJECT

public:
    // By the key of the topic in the help window's tree ("que_es", "sistema",
    // "guia", "menus", "registro", "busqueda"): opens its window, or brings the
    // open one to the front. Nothing for another key.
    static HelpTopicWindow *showTopic(const QString &key);

private:
    struct Topic;
    explicit HelpTopicWindow(const Topic &topic);
};
