#pragma once

#include <functional>

/// Takes the case's property handlers off for the life of the object and puts them back at its
/// end, through the import target's \a attach (false: off, true: on); nothing when it is empty.
/// The rows an importer appends then run none of the case window's field rules one by one.
class PropertyHandlersDetached
{
public:
    explicit PropertyHandlersDetached(const std::function<void(bool)>& attach)
        : m_attach(attach)
    {
        if (m_attach)
            m_attach(false);
    }
    ~PropertyHandlersDetached()
    {
        if (m_attach)
            m_attach(true);
    }
    PropertyHandlersDetached(const PropertyHandlersDetached&) = delete;
    PropertyHandlersDetached& operator=(const PropertyHandlersDetached&) = delete;

private:
    const std::function<void(bool)>& m_attach;
};
