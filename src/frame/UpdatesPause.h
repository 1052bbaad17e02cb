#pragma once

#include <QPointer>
#include <QWidget>

/// Stops a widget's repaints for the scope, as a layout control's BeginUpdate/EndUpdate. A widget
/// whose updates are already off (an outer pause) is left alone, so pauses nest; a null widget or
/// one destroyed meanwhile is fine.
class UpdatesPause
{
public:
    explicit UpdatesPause(QWidget* widget)
        : m_widget(widget && widget->updatesEnabled() ? widget : nullptr)
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesPause()
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(true);
    }
    UpdatesPause(const UpdatesPause&) = delete;
    UpdatesPause& operator=(const UpdatesPause&) = delete;

private:
    QPointer<QWidget> m_widget;
};
