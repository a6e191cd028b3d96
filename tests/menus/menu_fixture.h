// The scenario stage on a headless window (both frame buffers, the text
// renderer, the input handlers) and a parts bank 0 with the tiles of frame
// styles 0 and 1, for the menus.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "display/frames.h"
#include "display/palette.h"
#include "display/presentation.h"
#include "host/common/event_log.h"
#include "host/common/window_paint.h"
#include "host/headless/headless.h"
#include "menus/choice_menu.h"
#include "menus/prompts.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "resources/parts_bank.h"
#include "resources/program.h"
#include "resources/resource.h"
#include "resources/system_reset.h"
#include "tests/support/stuck_log.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/parts_bank_builder.h"
#include "tools/lib/sample_pictures.h"
#include "tools/lib/scenario_stage.h"

constexpr int BACKGROUND = 12;

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_reset();
        headless_reset();
        // A menu left waiting: show what it did before the run ends.
        print_log_when_stuck();
        view = new ViewDirs();
        // The medium has no bank yet: the stage loads none.
        ASSERT_TRUE(open_scenario_stage("novari"));
        window = main_window();
        std::vector<BankPart> parts = sample_frame_parts(0, 2, 16, 14, 2, 1);
        std::vector<BankPart> style1 = sample_frame_parts(10, 2, 16, 14, 4, 3);
        parts.insert(parts.end(), style1.begin(), style1.end());
        std::string error;
        std::vector<uint8_t> bank = build_parts_bank(parts, &error);
        ASSERT_FALSE(bank.empty()) << error;
        view->dir.write("medium/BANK00.ITW", std::string(bank.begin(), bank.end()));
        ASSERT_EQ(load_parts_bank(0, "@a:bank00.itw"), 0);
        set_frame_style(1, 2, 16, 10);
        clear_screen(BACKGROUND);
    }
    void TearDown() override {
        system_reset();
        delete view;
    }
    void script(const std::string& text) { ASSERT_TRUE(headless_set_script(text.c_str(), "test")); }
    // Lets the rest of the script run (the releases after the input that
    // ended a menu), so that the next one starts with nothing held.
    void finish_script() {
        while (!headless_script_done()) {
            pump_messages();
            host_idle();
        }
        pump_messages();
    }
    int choose(const ChoiceMenuParams& p, const std::string& text) {
        script(text);
        int result = run_choice_menu(&p);
        finish_script();
        return result;
    }
    uint8_t at(int x, int y) { return *pixel_ptr(x, y); }
    // The rows y .. y + height - 1 of the draw buffer, top first.
    std::vector<uint8_t> rows(int y, int height) {
        std::vector<uint8_t> out;
        for (int r = y; r < y + height; ++r) out.insert(out.end(), pixel_ptr(0, r), pixel_ptr(0, r) + 640);
        return out;
    }

    ViewDirs* view = nullptr;
    HostWindow window = HOST_NO_WINDOW;
};
