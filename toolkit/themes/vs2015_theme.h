// The Visual Studio 2015, 2017, 2019 and 2022 looks (theme ids 16, 18, 19, 20): the style-driven
// look with the Windows 10 drawing rules, differing only in their family members.
//
// They share the Windows 10 class's code, but their run-time class information names the
// style-driven look as their base: they are not Windows 10 looks to anyone who asks.
#pragma once

#include "toolkit/themes/windows10_theme.h"

class CQTKCommandBarsVisualStudio2015Theme : public CQTKCommandBarsNativeWindows10Theme
{
    DECLARE_DYNAMIC(CQTKCommandBarsVisualStudio2015Theme)
public:
    CQTKCommandBarsVisualStudio2015Theme();
    ~CQTKCommandBarsVisualStudio2015Theme() override;

protected:
    explicit CQTKCommandBarsVisualStudio2015Theme(NoFamilyMembers);
};

class CQTKCommandBarsVisualStudio2017Theme : public CQTKCommandBarsVisualStudio2015Theme
{
    DECLARE_DYNAMIC(CQTKCommandBarsVisualStudio2017Theme)
public:
    CQTKCommandBarsVisualStudio2017Theme();
};

class CQTKCommandBarsVisualStudio2019Theme : public CQTKCommandBarsVisualStudio2015Theme
{
    DECLARE_DYNAMIC(CQTKCommandBarsVisualStudio2019Theme)
public:
    CQTKCommandBarsVisualStudio2019Theme();
};

class CQTKCommandBarsVisualStudio2022Theme : public CQTKCommandBarsVisualStudio2015Theme
{
    DECLARE_DYNAMIC(CQTKCommandBarsVisualStudio2022Theme)
public:
    CQTKCommandBarsVisualStudio2022Theme();
};
