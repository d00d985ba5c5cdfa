#pragma once
// The worker that ends the product's running programs before the removal: the broadcast stop
// message, the client's own stop command, a bounded wait for each program (terminated when it
// stays) and a stop request to the two extra services.
#include "Z7Foundation/Z7Thread.h"

namespace Quelt {

class ServiceStopperListener {
public:
    virtual ~ServiceStopperListener() = default;
    // Called on the stopper's thread once its work has ended.
    virtual void onServiceStopperFinished() = 0;
};

class ServiceStopper : public Z7Thread {
public:
    ServiceStopper();
    ~ServiceStopper() override;
    void start(ServiceStopperListener* listener);

protected:
    void threadMain() override;
    void didTerminate() override;

private:
    ServiceStopperListener* listener_ = nullptr;
};

// The client's stop command: the program path quoted, so that an install root with blanks cannot
// run a program planted at one of its prefixes. Empty when it does not fit 260 characters.
Z7String clientStopCommand(const Z7String& clientFolder, const wchar_t* stopArgument);

} // namespace Quelt
