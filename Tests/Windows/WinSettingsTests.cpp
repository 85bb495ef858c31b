// The window object: the full-screen window at the desktop size with its GL context, the window
// beside a debugger, the resolution line of the library log, a video driver that cannot start,
// and a teardown that runs once.

#include "Tests/Windows/XvfbDisplay.h"

#include "Tests/Support/TestSupport.h"
#include "Windows/WinSettings.h"

#include <SDL_image.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// Compared character for character with the file named in an assert report; once the escapes are
// resolved it has single backslashes and no extension.
const char* const kSourceName = "..\\Source\\Windows\\WinSettings";

/// Environment variable set for one test and restored after it.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before setenv runs, since the pointer from getenv may not
        // survive a change to the environment.
        if (const char* old = std::getenv(name))
            m_old = std::make_unique<std::string>(old);
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        // A null m_old means the variable did not exist, which differs from one set to an empty
        // string, so it is removed again instead of being set to "".
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::unique_ptr<std::string> m_old;
};

class WinSettingsTest : public Testing::CheckedTest
{
protected:
    // gtest runs this even after an ASSERT ended the body early, so a window left open by a failed
    // test is closed here. The debugger check is static state and would otherwise carry over into
    // the next test.
    void TearDown() override
    {
        DestroyWindows();
        WinSettings::SetDebuggerCheck(nullptr);
        CheckedTest::TearDown();
    }
    Testing::ScratchDir m_dir;
};

/// Window tests need an X server: a private Xvfb, or the desk's display without one.
class WindowOnDisplay : public WinSettingsTest
{
protected:
    // One display serves the whole suite, so the server starts once and not again for each test.
    static void SetUpTestSuite() { s_display = new Testing::XvfbDisplay(); }
    static void TearDownTestSuite()
    {
        delete s_display;
        s_display = nullptr;
    }
    // A skip in SetUp keeps the test body from running, but TearDown still follows and calls
    // DestroyWindows with nothing created.
    void SetUp() override
    {
        if (!s_display->Usable())
            GTEST_SKIP() << "window test skipped: " << s_display->Problem();
    }

    static inline Testing::XvfbDisplay* s_display = nullptr;
    // As a fixture member this is set before SetUp and restored after TearDown, so the driver
    // choice covers creation and destruction of the window.
    ScopedEnv m_driver{"SDL_VIDEODRIVER", "x11"};
};

TEST_F(WindowOnDisplay, OpensFullScreenAtTheDesktopSizeWithAContext)
{
    InitWindows();

    WinSettings* windows = WinSettings::Get();
    ASSERT_NE(windows, nullptr);
    ASSERT_NE(windows->GetWindow(), nullptr);
    EXPECT_NE(windows->GetContext(), nullptr);
    EXPECT_TRUE(windows->IsFullScreen());
    // SDL's desktop full-screen flag contains this bit too, so the check holds for either kind of
    // full-screen window.
    EXPECT_TRUE(SDL_GetWindowFlags(windows->GetWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(windows->GetWidth(), windows->GetDisplayMode().w);
    EXPECT_EQ(windows->GetHeight(), windows->GetDisplayMode().h);
    // The size of an existing display is not known in advance, so fixed numbers are compared on
    // the private server alone.
    if (s_display->IsPrivate())
    {
        EXPECT_EQ(windows->GetWidth(), Testing::XvfbDisplay::kWidth);
        EXPECT_EQ(windows->GetHeight(), Testing::XvfbDisplay::kHeight);
    }
    // Built before DestroyWindows, because the size can no longer be asked for afterwards. On the
    // private server it reads "Initialize Resolution: 1920 x 1080".
    const std::string line = "Initialize Resolution: " + std::to_string(windows->GetWidth()) + " x " +
                             std::to_string(windows->GetHeight()) + "\n";

    DestroyWindows();
    EXPECT_EQ(WinSettings::Get(), nullptr);
    EXPECT_EQ(m_dir.Read("Log_Windows.txt"), line);
}

TEST_F(WindowOnDisplay, BesideADebuggerTheWindowIs1600By900AndCentred)
{
    if (!s_display->IsPrivate())
        GTEST_SKIP() << "needs the private Xvfb screen, which is larger than the window";
    // Has to come before InitWindows, as the choice between full screen and a window is made
    // during creation.
    WinSettings::SetDebuggerCheck([] { return true; });
    InitWindows();

    WinSettings* windows = WinSettings::Get();
    ASSERT_NE(windows, nullptr);
    ASSERT_NE(windows->GetWindow(), nullptr);
    EXPECT_FALSE(windows->IsFullScreen());
    EXPECT_FALSE(SDL_GetWindowFlags(windows->GetWindow()) & SDL_WINDOW_FULLSCREEN);
    EXPECT_EQ(windows->GetWidth(), 1600);
    EXPECT_EQ(windows->GetHeight(), 900);
    // Starts at -1 so that values left unwritten cannot match the expected position: (1920 - 1600)
    // / 2 = 160 and (1080 - 900) / 2 = 90.
    int x = -1;
    int y = -1;
    SDL_GetWindowPosition(windows->GetWindow(), &x, &y);
    EXPECT_EQ(x, (Testing::XvfbDisplay::kWidth - 1600) / 2);
    EXPECT_EQ(y, (Testing::XvfbDisplay::kHeight - 900) / 2);

    DestroyWindows();
    EXPECT_EQ(m_dir.Read("Log_Windows.txt"), "Initialize Resolution: 1600 x 900\n");
}

TEST_F(WindowOnDisplay, CreateWinAloneWritesNoLogAndKeepsOneWindow)
{
    WinSettings::CreateWin();
    WinSettings* first = WinSettings::Get();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetWindow(), nullptr);

    // A second creation keeps the one window rather than leaking it.
    WinSettings::CreateWin();
    EXPECT_EQ(WinSettings::Get(), first);

    WinSettings::DestroyWin();
    EXPECT_EQ(WinSettings::Get(), nullptr);
    // With no object left, a further call must do nothing.
    WinSettings::DestroyWin();
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "Log_Windows.txt"));
}

TEST_F(WindowOnDisplay, OpensWithAndWithoutTheIcon)
{
    std::filesystem::copy_file(PT_GAME_ICON, m_dir.Path() / "game.ico");
    InitWindows();
    ASSERT_NE(WinSettings::Get(), nullptr);
    EXPECT_NE(WinSettings::Get()->GetWindow(), nullptr);
    DestroyWindows();

    // The same process now opens a window a second time, with the icon gone; a missing icon must
    // not stop creation. TearDown closes this one.
    std::filesystem::remove(m_dir.Path() / "game.ico");
    InitWindows();
    ASSERT_NE(WinSettings::Get(), nullptr);
    EXPECT_NE(WinSettings::Get()->GetWindow(), nullptr);
}

// Needs neither fixture nor display, since the icon is decoded into a surface in memory.
TEST(GameIcon, IsAnIconThatSdlImageLoads)
{
    SDL_Surface* icon = IMG_Load(PT_GAME_ICON);
    ASSERT_NE(icon, nullptr) << IMG_GetError();
    EXPECT_EQ(icon->w, 32);
    EXPECT_EQ(icon->h, 32);
    SDL_FreeSurface(icon);
}

TEST_F(WinSettingsTest, AVideoDriverThatDoesNotExistIsReportedAndTornDown)
{
    ScopedEnv driver("SDL_VIDEODRIVER", "no_such_driver");
    testing::internal::CaptureStdout();
    InitWindows();
    const std::string out = testing::internal::GetCapturedStdout();

    // rfind from position 0 is a prefix test; what follows the prefix is SDL's own wording and is
    // left open.
    EXPECT_EQ(out.rfind("SDL could not initialize! SDL_Error: ", 0), 0u) << out;
    // Fatal on a mismatch, because the next checks index the first report.
    ASSERT_EQ(m_asserts.Reports().size(), 1u);
    EXPECT_EQ(m_asserts.Reports()[0].expression, "!\"SDL could not initialize!\"");
    EXPECT_EQ(m_asserts.Reports()[0].file, kSourceName);
    EXPECT_EQ(m_asserts.Reports()[0].line, 56);
    m_asserts.Clear();

    // The object is kept with no window, and every field defined.
    WinSettings* windows = WinSettings::Get();
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->GetWindow(), nullptr);
    EXPECT_EQ(windows->GetContext(), nullptr);
    EXPECT_EQ(windows->GetWidth(), 0);
    EXPECT_EQ(windows->GetHeight(), 0);
    EXPECT_FALSE(windows->IsFullScreen());

    DestroyWindows();
    // The second call finds nothing to destroy and must add nothing to the log, which is compared
    // as a whole below.
    DestroyWindows();
    EXPECT_EQ(WinSettings::Get(), nullptr);
    EXPECT_EQ(m_dir.Read("Log_Windows.txt"), "Initialize Resolution: 0 x 0\n");
}

TEST_F(WinSettingsTest, DestroyWindowsWithoutAWindowStillClosesTheLog)
{
    ScopedEnv driver("SDL_VIDEODRIVER", "no_such_driver");
    testing::internal::CaptureStdout();
    InitWindows();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Expect("!\"SDL could not initialize!\""));
    // Removes the object first, so the following DestroyWindows has no window object to work from
    // and must still reach the log.
    WinSettings::DestroyWin();

    DestroyWindows();
    EXPECT_EQ(m_dir.Read("Log_Windows.txt"), "Initialize Resolution: 0 x 0\n");

    // Had the log stayed open, its line would go to the removed file.
    std::filesystem::remove(m_dir.Path() / "Log_Windows.txt");
    testing::internal::CaptureStdout();
    InitWindows();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Expect("!\"SDL could not initialize!\""));
    DestroyWindows();
    EXPECT_EQ(m_dir.Read("Log_Windows.txt"), "Initialize Resolution: 0 x 0\n");
}
} // namespace
