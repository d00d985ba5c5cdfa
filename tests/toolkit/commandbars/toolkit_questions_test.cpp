// The questions the toolbars ask: their texts are in the toolkit's string table, and the
// resource manager's message box can be answered by a recorder instead of a user.
#include <gtest/gtest.h>

#include <string>

#include "platform/cstring.h"
#include "toolkit/base/resource_manager.h"

TEST(ToolkitQuestions, ResetAndMergeQuestionsExistWithOnePlaceForTheTitle)
{
    for (UINT id : {9173u, 9177u}) {
        wchar_t text[512] = {};
        ASSERT_GT(::LoadStringW(::GetModuleHandleW(nullptr), id, text, 512), 0) << id;
        const std::wstring question(text);
        const size_t first = question.find(L"%s");
        ASSERT_NE(std::wstring::npos, first) << id;
        EXPECT_EQ(std::wstring::npos, question.find(L"%s", first + 2)) << id;
        EXPECT_EQ(std::wstring::npos, question.find(L'%', first + 2)) << id;
        EXPECT_NE(std::wstring::npos, question.find(L'?')) << id;
    }
}

TEST(ToolkitQuestions, RecorderAnswersInsteadOfTheUser)
{
    CQTKResourceManager::MessageBoxRecorder recorder;
    CQTKResourceManager::SetMessageBoxRecorder(&recorder);
    for (int answer : {IDOK, IDCANCEL, IDNO}) {
        recorder.answer = answer;
        EXPECT_EQ(answer, ResourceManagerInstance()->MessageBoxInLanguage(L"Reset 'Standard'?", MB_OKCANCEL | MB_ICONWARNING));
    }
    CQTKResourceManager::SetMessageBoxRecorder(nullptr);
    EXPECT_EQ(3, recorder.calls);
    EXPECT_EQ(CString(L"Reset 'Standard'?"), recorder.lastText);
    EXPECT_EQ((UINT)(MB_OKCANCEL | MB_ICONWARNING), recorder.lastFlags & (MB_OKCANCEL | MB_ICONWARNING));
}
