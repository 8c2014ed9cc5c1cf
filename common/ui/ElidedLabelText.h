#pragma once

#include <QObject>
#include <QString>

class QLabel;

// Shows a text of any length in a label without letting the label widen or
// heighten its window: the label shows as much as its present size holds,
// wrapped, and ends with "…" where the text goes on; its tooltip then holds the
// text. Whatever arrives on a line (a flood of noise, a long message) thus
// leaves the window as it was. A child of its label, which it watches for
// resizes.
class ElidedLabelText : public QObject
{
    Q_OBJECT

public:
    // No label could show more, nor anyone read more in a tooltip; a longer
    // text is cut there before anything measures it.
    static constexpr qsizetype keptLength = 4000;

    explicit ElidedLabelText(QLabel *label);

    void setText(const QString &text);
    QString text() const { return m_text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    QLabel *m_label;
    QString m_text;
};
