// A token an object holds for as long as it lives, for code that dispatches messages while it
// works on the object: a handler of any dispatched message may delete it. Such code takes a watch
// before it dispatches and asks the watch afterwards; a watch never keeps its object alive.
// Copying an object gives the copy a token of its own.
#pragma once

#include <windows.h>

#include <memory>

class CQTKLifetimeToken
{
public:
    class CWatch
    {
    public:
        BOOL IsAlive() const { return !m_token.expired(); }

    private:
        friend class CQTKLifetimeToken;
        explicit CWatch(const std::shared_ptr<char>& token) : m_token(token) {}
        std::weak_ptr<char> m_token;
    };

    CQTKLifetimeToken() : m_token(std::make_shared<char>(0)) {}
    CQTKLifetimeToken(const CQTKLifetimeToken&) : CQTKLifetimeToken() {}
    CQTKLifetimeToken& operator=(const CQTKLifetimeToken&) { return *this; }

    CWatch Watch() const { return CWatch(m_token); }

private:
    std::shared_ptr<char> m_token;
};
