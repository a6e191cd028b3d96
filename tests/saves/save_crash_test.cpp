// Saves killed at random moments: every file (a player's slot, the autosave,
// the system data file) is afterwards the old record or a newer one, whole,
// never short, empty or mixed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "host/headless/headless.h"
#include "saves/save_slots.h"
#include "saves/system_data.h"
#include "tests/saves/saves_helpers.h"

namespace {

constexpr int KILLS = 200;

// Every field of the records carries the round's number, so a record mixed
// from two rounds shows.
void fill_records(uint16_t k) {
    SaveRecord& r = current_snapshot;
    r.window = MessageWindowParams{static_cast<int16_t>(k), 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < GLOBAL_VARIABLES; ++i) {
        std::snprintf(r.globals[i].name, VARIABLE_NAME_SIZE, "@V%d", i);
        r.globals[i].value = k;
        system_data().globals[i] = r.globals[i];
    }
    for (VariableEntry& e : r.locals) {
        std::strcpy(e.name, "_L");
        e.value = k;
    }
    r.pc = k;
    std::snprintf(r.current_scenario, SAVE_PATH_SIZE, "@b:%u.hgo", k);
    r.scenario_mark = k;
    system_data().flag = k;
}

// The round whose record the slot file holds, or -1 when it is not one whole record.
int slot_round(const std::string& bytes) {
    if (bytes.size() != SAVE_RECORD_SIZE) return -1;
    SaveRecord r;
    read_save_record(reinterpret_cast<const uint8_t*>(bytes.data()), &r);
    int k = r.pc;
    bool whole = r.window.x == k && r.scenario_mark == k &&
                 std::string(r.current_scenario) == "@b:" + std::to_string(k) + ".hgo";
    for (const VariableEntry& e : r.globals) whole = whole && e.value == k;
    for (const VariableEntry& e : r.locals) whole = whole && e.value == k;
    return whole ? k : -1;
}

int system_round(const std::string& bytes) {
    if (bytes.size() != SYSTEM_DATA_SIZE) return -1;
    SystemData d;
    read_system_record(reinterpret_cast<const uint8_t*>(bytes.data()), &d);
    bool whole = std::memcmp(d.tag, system_data_tag(), SYSTEM_DATA_TAG_SIZE) == 0;
    for (const VariableEntry& e : d.globals) whole = whole && e.value == d.flag;
    return whole ? d.flag : -1;
}

// One round: the first slot (its notice answered by the script), the
// autosave and the system data file, each from the same records.
void save_round(uint16_t k) {
    fill_records(k);
    save_game(0);
    save_game(AUTOSAVE_SLOT);
    write_system_data();
}

// Answers for the notices of more rounds than run before a kill comes.
void answer_rounds(int count) {
    std::string script;
    for (int i = 0; i < count; ++i) script += "idle\npress Space\nwait 1\nrelease Space\n";
    ASSERT_TRUE(headless_set_script(script.c_str(), "answers"));
}

using SaveCrash = SavesTest;

TEST_F(SaveCrash, AKilledSaveLeavesTheOldOrTheNewRecord) {
    answer_rounds(6);
    fill_records(0);
    ASSERT_EQ(save_game(0), 0);
    ASSERT_EQ(save_game(AUTOSAVE_SLOT), 0);
    ASSERT_EQ(write_system_data(), 0);
    // How long one round of saves takes here, to spread the kills over a few.
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) save_round(0);
    auto round_us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count() /
            5 +
        1;

    std::mt19937 random(13);
    std::uniform_int_distribution<long> delay(0, 3 * round_us / 2);
    int last_player = 0, last_slot = 0, last_system = 0, newer = 0;
    for (int kill_no = 0; kill_no < KILLS; ++kill_no) {
        int from = std::max({last_player, last_slot, last_system}) + 1;
        answer_rounds(20);  // the child's
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int k = from;; ++k) save_round(static_cast<uint16_t>(k));
        }
        usleep(static_cast<useconds_t>(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        int player = slot_round(read_c("data1.sav"));
        int slot = slot_round(read_c("datalast.sav"));
        int system = system_round(read_c("novacon.sav"));
        ASSERT_GE(player, last_player) << "kill " << kill_no;
        ASSERT_GE(slot, last_slot) << "kill " << kill_no;
        ASSERT_GE(system, last_system) << "kill " << kill_no;
        newer += player > last_player || slot > last_slot || system > last_system;
        last_player = player;
        last_slot = slot;
        last_system = system;
    }
    // The kills met saves in progress, not only a child that never began.
    EXPECT_GT(newer, KILLS / 4);
    std::printf("%d of %d kills came after a new save (a round took %ld us)\n", newer, KILLS,
                static_cast<long>(round_us));
}

}  // namespace
