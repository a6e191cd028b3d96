/*
 * Drives the main window on the headless backend: settings go into the profile, and the tests
 * check the placement, full-screen state, menu marks, event log and settings that come out. The
 * fixture resets the program and the backend and makes a new ViewDirs for each test, and its
 * helpers write and read the profile. A test that creates the window sets Installed first, except
 * the one that expects the refusal. Menu choices and posted messages take effect when
 * pump_messages runs, and an answer to a box has to be in place before the call that opens it.
 */
#include "game/main_window.h"

#include <gtest/gtest.h>

#include <string>

#include "display/presentation.h"
#include "game/settings.h"
#include "host/common/event_log.h"
#include "host/common/menu_model.h"
#include "host/headless/headless.h"
#include "platform/message_pump.h"
#include "platform/text.h"
#include "resources/program.h"
#include "resources/system_reset.h"
#include "tests/support/temp_dir.h"

namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        system_reset();
        headless_reset();
        // Held by pointer and not as a member object, because a member would be constructed before
        // the two resets above have run.
        view = new ViewDirs();
    }
    void TearDown() override {
        // The reset comes first, while the directories of the view still exist.
        system_reset();
        delete view;
    }
    // A write that fails is fatal, but ASSERT_TRUE returns only from this helper; the test body
    // that called it goes on and ends as failed.
    void set(const char* key, const char* value) {
        ASSERT_TRUE(host_write_profile_string(SETTINGS_SECTION, key, value, SETTINGS_FILE_NAME));
    }
    std::string get(const char* key) {
        char out[260];
        // The default tells a key that was never written from one that is stored empty.
        host_get_profile_string(SETTINGS_SECTION, key, "(none)", out, sizeof out, SETTINGS_FILE_NAME);
        return out;
    }
    void placement(const char* show, const char* x, const char* y, const char* w, const char* h) {
        set("WinShow", show);
        set("WinPosX", x);
        set("WinPosY", y);
        set("WinWidth", w);
        set("WinHeight", h);
    }
    // Joins the event log into one text, which serves both for searching and as the message of a
    // failed check.
    std::string log() {
        std::string all;
        for (const std::string& line : event_log_lines()) all += line + "\n";
        return all;
    }
    ViewDirs* view = nullptr;
};

// An exit handler for the death test: EXPECT_EXIT matches its pattern against stderr, while the
// event log is otherwise only kept in memory.
void print_log() {
    for (const std::string& line : event_log_lines()) std::fprintf(stderr, "%s\n", line.c_str());
}

TEST_F(MainWindow, SettingsCasesOnAGivenScreen) {
    // A null show stands for a profile without any placement. The edge cases sit on both sides of
    // a limit: at least a fifth of the width must stay on the screen. With width 640 on a 1024
    // screen a fifth is 128, so x must be below 1024 - 128 = 896 and 895 passes; on the left x
    // must be above -512, so -511 passes and -512 does not. The huge window at -20000 would pass
    // that rule, since four fifths of 30000 are 24000, so there it is the size that is refused.
    struct Case {
        const char* what;
        const char *show, *x, *y, *w, *h;
        int screen_w, screen_h;
        int mode;
    } cases[] = {
        {"first start", nullptr, nullptr, nullptr, nullptr, nullptr, 1920, 1080, SHOW_DEFAULT},
        {"ended in full screen", "Zoomed", "100", "50", "640", "400", 1920, 1080, SHOW_ZOOMED},
        {"ended windowed", "Normal", "100", "50", "960", "600", 1920, 1080, SHOW_NORMAL},
        {"WinPosY -8", "Normal", "100", "-8", "640", "400", 1920, 1080, SHOW_DEFAULT},
        {"WinPosY -7", "Normal", "100", "-7", "640", "400", 1920, 1080, SHOW_NORMAL},
        {"foreign WinShow", "normal", "100", "50", "640", "400", 1920, 1080, SHOW_DEFAULT},
        {"off a smaller screen", "Normal", "1500", "50", "640", "400", 1024, 768, SHOW_DEFAULT},
        {"a fifth still on screen", "Normal", "895", "50", "640", "400", 1024, 768, SHOW_NORMAL},
        {"four fifths left", "Normal", "-511", "50", "640", "400", 1024, 768, SHOW_NORMAL},
        {"more than four fifths left", "Normal", "-512", "50", "640", "400", 1024, 768, SHOW_DEFAULT},
        {"top too low", "Normal", "10", "729", "640", "400", 1024, 768, SHOW_DEFAULT},
        {"blanks and text", "Normal", " 12abc", "+7", "640", "400", 1024, 768, SHOW_NORMAL},
        // Client sizes no command gives: a window of one pixel or one too
        // large to create.
        {"negative size", "Normal", "100", "0", "-100", "-100", 1920, 1080, SHOW_DEFAULT},
        {"no size", "Normal", "100", "0", "0", "0", 1920, 1080, SHOW_DEFAULT},
        {"smaller than the picture", "Normal", "100", "0", "639", "400", 1920, 1080, SHOW_DEFAULT},
        {"huge, mostly left of the screen", "Normal", "-20000", "0", "30000", "9000", 1920, 1080,
         SHOW_DEFAULT},
        {"the largest offered", "Normal", "-100", "0", "2560", "1600", 1920, 1080, SHOW_NORMAL},
        {"between the offered sizes", "Normal", "100", "0", "700", "450", 1920, 1080, SHOW_NORMAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null key removes the whole section, so no key of the case before is left over.
        host_write_profile_string(SETTINGS_SECTION, nullptr, nullptr, SETTINGS_FILE_NAME);
        if (c.show) placement(c.show, c.x, c.y, c.w, c.h);
        // The screen size has to be set before the settings are read, since the placement is
        // judged against it.
        headless_set_display(c.screen_w, c.screen_h, 32);
        EXPECT_EQ(read_window_settings(), c.mode);
        // Whatever was stored, reading leaves Normal behind, even for a first start or after
        // Zoomed; only a proper exit writes Zoomed again.
        EXPECT_EQ(get("WinShow"), "Normal");
        const WindowPlacement* p = window_placement();
        // Refused settings are dropped as a whole: a good width or height beside a bad position is
        // not kept.
        if (c.mode == SHOW_DEFAULT) {
            EXPECT_EQ(p->x, 0);
            EXPECT_EQ(p->width, 640);
            EXPECT_EQ(p->height, 400);
        } else {
            // Compared through the program's own number parser, so that texts such as " 12abc" can
            // stand in the table.
            EXPECT_EQ(p->x, settings_text_to_int(c.x));
            EXPECT_EQ(p->height, settings_text_to_int(c.h));
        }
    }
}

TEST_F(MainWindow, FirstStartGoesFullScreenAndExitStoresTheWindowedPlacement) {
    set("Installed", "1");
    create_main_window();
    EXPECT_TRUE(in_full_screen());
    EXPECT_EQ(get("WinShow"), "Normal");
    headless_answer(IDOK);
    confirm_exit(main_window());
    EXPECT_EQ(get("WinShow"), "Zoomed");
    EXPECT_EQ(get("WinWidth"), "640");
    EXPECT_EQ(get("WinHeight"), "400");
    EXPECT_NE(log().find("box [ノヴァリ] 終了してよろしいですか？ -> OK"), std::string::npos) << log();
    // confirm_exit only stores the settings and notes the wish to quit; the program ends at the
    // next pump. EXPECT_EXIT runs that in a child process, so the test itself survives.
    EXPECT_EXIT(pump_messages(), ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindow, WindowedAtTheStoredPlacement) {
    set("Installed", "1");
    placement("Normal", "100", "50", "960", "600");
    set("Font", "3");
    create_main_window();
    EXPECT_FALSE(in_full_screen());
    int w = 0, h = 0;
    host_client_size(main_window(), &w, &h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 600);
    HostRect outer{};
    host_window_rect(main_window(), &outer);
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(current_font(), 3);
    // The font commands act as a group: exactly the current one is checked.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(host_menu_item_checked(main_window(), FONT_MENU_IDS[i]), i == 3);
    // Cancel keeps the game running and writes nothing.
    headless_answer(IDCANCEL);
    host_post_message(main_window(), WM_CLOSE, 0, 0);
    pump_messages();
    EXPECT_EQ(get("WinShow"), "Normal");
    EXPECT_NE(log().find("終了してよろしいですか？ -> Cancel"), std::string::npos) << log();
}

TEST_F(MainWindow, EndedInFullScreenPlacesTheWindowThenGoesFullScreen) {
    set("Installed", "1");
    placement("Zoomed", "100", "50", "960", "600");
    // Creation first places the window at 960 x 600 and then enters full screen, so leaving it has
    // a placement to return to.
    create_main_window();
    EXPECT_TRUE(in_full_screen());
    EXPECT_EQ(get("WinShow"), "Normal") << "a run that is not ended properly starts windowed";
    // The windowed placement is what the exit stores beside Zoomed.
    headless_answer(IDOK);
    confirm_exit(main_window());
    EXPECT_EQ(get("WinShow"), "Zoomed");
    EXPECT_EQ(get("WinPosX") + " " + get("WinPosY") + " " + get("WinWidth") + " " + get("WinHeight"),
              "100 50 960 600");
}

TEST_F(MainWindow, MenuCommands) {
    set("Installed", "1");
    placement("Normal", "100", "50", "640", "400");
    create_main_window();
    struct Case {
        uint16_t id;
        int width, height;
        bool full;
    } sizes[] = {{IDM_SIZE_960, 960, 600, false},
                 {IDM_SIZE_1280, 1280, 800, false},
                 {IDM_FULL_SCREEN, 640, 480, true},
                 {IDM_SIZE_640, 640, 400, false}};
    // The order matters: full screen comes after a windowed size and before another one, so the
    // last step also shows that choosing a size leaves full screen.
    for (const Case& c : sizes) {
        ASSERT_TRUE(headless_choose_menu(c.id));
        pump_messages();
        int w = 0, h = 0;
        host_client_size(main_window(), &w, &h);
        EXPECT_EQ(w, c.width) << c.id;
        EXPECT_EQ(h, c.height) << c.id;
        EXPECT_EQ(in_full_screen(), c.full) << c.id;
    }
    EXPECT_EQ(window_placement()->width, 640);
    for (int font = 0; font < 5; ++font) {
        ASSERT_TRUE(headless_choose_menu(FONT_MENU_IDS[font]));
        pump_messages();
        EXPECT_EQ(current_font(), font);
        // The choice is stored at once, not at the exit.
        EXPECT_EQ(get("Font"), std::to_string(font));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(host_menu_item_checked(main_window(), FONT_MENU_IDS[i]), i == font);
    }
    // A high word in wParam is no menu command.
    host_post_message(main_window(), WM_COMMAND, IDM_SIZE_960 | 0x10000, 0);
    // The window stands at 640 from the last size command, so a client width of 960 here would
    // mean that the high word was ignored.
    pump_messages();
    int w = 0, h = 0;
    host_client_size(main_window(), &w, &h);
    EXPECT_EQ(w, 640);
}

// The menu as the strip gets it, one item a line: submenus indented under
// their title, commands with their id.
std::string menu_outline() {
    std::string out;
    int depth = 0;
    for (const MenuModelItem& item : menu_model_items()) {
        // An end item prints nothing and only closes the level. A submenu's title is printed
        // before the depth grows, so it lines up with its siblings: 画面ｻｲｽﾞ gets two blanks at
        // depth 1, its commands four at depth 2. A fifth blank before 640*400 belongs to the
        // item's own text.
        if (item.kind == HOST_MENU_END) {
            --depth;
            continue;
        }
        char text[128];
        // The model holds Shift-JIS, while the expected outline in this source is UTF-8.
        host_sjis_to_utf8(item.text.c_str(), text, sizeof text);
        out += std::string(2 * depth, ' ') + text;
        if (item.kind == HOST_MENU_COMMAND) out += " " + std::to_string(item.id);
        out += "\n";
        if (item.kind == HOST_MENU_SUBMENU) ++depth;
    }
    return out;
}

TEST_F(MainWindow, TheWindowMenuWithItsTextsAndIds) {
    set("Installed", "1");
    create_main_window();
    EXPECT_EQ(menu_outline(),
              "ﾌｧｲﾙ(&F)\n"
              "  終了(&X) 40002\n"
              "画面(&S)\n"
              "  画面ｻｲｽﾞ(&S)\n"
              "     640*400(&1) 40012\n"
              "     960*600(&2) 40013\n"
              "    1280*800(&3) 40014\n"
              "    ﾌﾙｽｸﾘｰﾝ (&F) 40015\n"
              "  ﾌｫﾝﾄ(&F)\n"
              "    MSゴシック(&G) 40003\n"
              "    MS明朝(&M) 40004\n"
              "    Terminal(&T) 40008\n"
              "    System(&S) 40009\n"
              "    標準ﾌｫﾝﾄ(&D) 40010\n"
              "ﾍﾙﾌﾟ(&H)\n"
              "  ﾍﾙﾌﾟ(&H) 40006\n"
              "  ﾊﾞｰｼﾞｮﾝ情報(&A)... 40007\n");
    // Counts the top-level menus from 0: ﾌｧｲﾙ, 画面, ﾍﾙﾌﾟ.
    EXPECT_EQ(menu_model_right_aligned(), 2) << "ﾍﾙﾌﾟ at the right end";
    // The font read at start has the check mark (no Font: 0).
    for (int i = 0; i < 5; ++i) EXPECT_EQ(host_menu_item_checked(main_window(), FONT_MENU_IDS[i]), i == 0);
}

TEST_F(MainWindow, HelpAndAboutBox) {
    set("Installed", "1");
    view->dir.write("medium/WNOVARI.HTML", "<p>help</p>");
    create_main_window();  // a first start: full screen
    ASSERT_TRUE(in_full_screen());
    // F1 opens help without leaving full screen; the Help item leaves it first.
    host_post_message(main_window(), WM_KEYDOWN, VK_F1, 0);
    pump_messages();
    EXPECT_TRUE(in_full_screen());
    EXPECT_NE(log().find("help Wnovari.html"), std::string::npos) << log();
    // Without this the search after the Help item would find the line that F1 logged.
    event_log_clear();
    ASSERT_TRUE(headless_choose_menu(IDM_HELP));
    pump_messages();
    EXPECT_FALSE(in_full_screen());
    EXPECT_NE(log().find("help Wnovari.html"), std::string::npos) << log();
    // The about box, closed with its OK button.
    ASSERT_TRUE(headless_set_script("answer ok\n", "test"));
    ASSERT_TRUE(headless_choose_menu(IDM_ABOUT));
    pump_messages();
    EXPECT_NE(log().find("バージョン情報"), std::string::npos) << log();
}

TEST_F(MainWindow, FullScreenRefusedStaysInAWindow) {
    set("Installed", "1");
    headless_refuse_full_screen(true);
    // The refusal is set before this call because a first start tries full screen while the window
    // is created.
    create_main_window();
    EXPECT_FALSE(in_full_screen());
    EXPECT_NE(log().find("このディスプレイドライバでは、全画面化出来ません"), std::string::npos) << log();
}

TEST_F(MainWindow, RefusesToRunWithoutInstalled) {
    // Installed was never set in the new profile. The handler is added inside the statement, so it
    // is registered only in the child process that exits.
    EXPECT_EXIT(
        {
            add_exit_handler(print_log);
            create_main_window();
        },
        ::testing::ExitedWithCode(1),
        "インストールが正常に終了していません SETUPプログラムを先に起動してください");
}

}  // namespace
