#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

/// Sets environment variables for the life of the object and puts the previous values back
/// (or unsets them) when it is destroyed.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const char* name, const QByteArray& value) { set(name, value); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }

    void set(const char* name, const QByteArray& value)
    {
        m_saved.append({ QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray() });
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        m_saved.append({ QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray() });
        qunsetenv(name);
    }

private:
    QList<QPair<QByteArray, QByteArray>> m_saved;
};
