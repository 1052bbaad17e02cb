#pragma once

#include "frame/core/RoutineMessaggi.h"

#include <QList>
#include <QString>

/// Replaces the program's message boxes for the life of the object: every box is recorded in
/// shown() and answered with the next scripted answer, or with its default button when the
/// script has run out. Link frame_core to use it.
///
/// \code
/// ScriptedMessageBoxes boxes;
/// boxes.answer(mrNo);
/// EXPECT_FALSE(ChiediSiNo("Sovrascriverlo?"));
/// ASSERT_EQ(boxes.shown().size(), 1);
/// EXPECT_EQ(boxes.shown()[0].text, "Sovrascriverlo?");
/// \endcode
class ScriptedMessageBoxes final : public MessageBoxSeam
{
public:
    ScriptedMessageBoxes() { m_previous = MessageBoxSeam::setInstance(this); }
    ~ScriptedMessageBoxes() override { MessageBoxSeam::setInstance(m_previous); }
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    /// Queues the modal result for the next box (mrOk, mrCancel, mrYes, mrNo).
    void answer(int modalResult) { m_answers.append(modalResult); }

    int show(const MessageBoxRequest& request) override
    {
        m_shown.append(request);
        return m_answers.isEmpty() ? static_cast<int>(request.defaultButton) : m_answers.takeFirst();
    }

    const QList<MessageBoxRequest>& shown() const { return m_shown; }
    /// The texts of the boxes shown so far, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const auto& r : m_shown)
            out << r.text;
        return out;
    }
    void clear() { m_shown.clear(); }

private:
    MessageBoxSeam* m_previous = nullptr;
    QList<int> m_answers;
    QList<MessageBoxRequest> m_shown;
};
