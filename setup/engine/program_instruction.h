#pragma once
// The product's programs and services (relative paths, firewall-rule and service names) and the
// stopping of whatever of the product runs before its files are replaced or removed.
#include <windows.h>
#include <cstdint>
#include <map>
#include <memory>

#include "Z7Foundation/Z7String.h"

namespace Quelt {

// Program path relative to its program folder, without ".exe" → firewall-rule (and service)
// name. Ordered by UTF-16 code units.
using ProgramMap = std::map<Z7String, Z7String>;

class ProgramInstruction {
public:
    virtual ~ProgramInstruction();
    // Value of the product in the "ProgramTypes" registry value.
    virtual int32_t programTypes() const = 0;
    virtual void serverPrograms(ProgramMap& map) const = 0;
    virtual void clientPrograms(ProgramMap& map) const = 0;
    // Stops the product's running programs; the default does nothing.
    virtual void stopAll();
};

class ProgramInstructionVyx : public ProgramInstruction {
public:
    explicit ProgramInstructionVyx(int32_t oemId);

    int32_t programTypes() const override;
    void serverPrograms(ProgramMap& map) const override;
    void clientPrograms(ProgramMap& map) const override;
    void stopAll() override;

    int32_t oemId() const { return oemId_; }
    int32_t productType() const { return productType_; }
    const Z7String& installRoot() const { return installRoot_; }
    void setInstallRoot(const Z7String& root) { installRoot_ = root; }

    // "<install root>\Client" and "<install root>\Server"; empty while the root is empty.
    Z7String clientFolder() const;
    Z7String serverFolder() const;

private:
    int32_t oemId_;
    int32_t productType_ = 7;
    Z7String installRoot_;
};

// The instance the install flow created; released at program exit.
extern std::shared_ptr<ProgramInstructionVyx> sharedProgramInstruction;

// "\" for joining paths.
const Z7String& pathSeparator();
// ".exe".
const Z7String& exeSuffix();

// Runs "<folder>\<program>" with the argument (quoted) in the folder; nothing is run, and true is
// returned, when no such file exists. As session users it runs once in every active logon session
// as that session's user. False when the start failed or the command line does not fit.
bool runProgramInFolder(const Z7String& folder, const Z7String& programFile, const Z7String& argument, bool showWindow,
                        bool waitForExit, bool asSessionUsers);

// Room of runProgramInFolder's command line; a longer one is refused, never cut.
constexpr size_t kProgramCommandLineMaxChars = 259;

} // namespace Quelt
