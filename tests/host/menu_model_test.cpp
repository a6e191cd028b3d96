// The menu model both backends keep: which lists it takes, and that the
// check and enable calls answer only for the window the menu belongs to.
#include "host/common/menu_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A number for the window that owns the menu; WINDOW + 1 stands for another window.
constexpr HostWindow WINDOW = 7;

// The text is the same for all items, as these tests look only at kind, number and nesting.
HostMenuItem item(HostMenuItemKind kind, uint16_t id = 0) { return HostMenuItem{kind, id, "&X"}; }

// The model is one shared state outside the fixture, so it is cleared on both sides of a test.
struct MenuModelTest : ::testing::Test {
    void SetUp() override { menu_model_reset(); }
    void TearDown() override { menu_model_reset(); }
};

TEST_F(MenuModelTest, TakesOnlyListsThatNest) {
    // Each end closes the innermost open menu. Here the second submenu sits inside the first, so
    // two ends follow and the depth returns to zero.
    const HostMenuItem good[] = {item(HOST_MENU_SUBMENU), item(HOST_MENU_COMMAND, 5),
                                 item(HOST_MENU_SUBMENU), item(HOST_MENU_COMMAND, 6),
                                 item(HOST_MENU_END),     item(HOST_MENU_END)};
    // Sets the six items that the refused lists below must leave in place.
    ASSERT_TRUE(menu_model_set(WINDOW, good, 6, -1));
    const struct {
        const char* name;
        std::vector<HostMenuItem> items;
    } bad[] = {
        {"an item outside every menu", {item(HOST_MENU_COMMAND, 1)}},
        {"an end too many", {item(HOST_MENU_SUBMENU), item(HOST_MENU_END), item(HOST_MENU_END)}},
        {"a menu left open", {item(HOST_MENU_SUBMENU), item(HOST_MENU_COMMAND, 1)}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(menu_model_set(WINDOW, c.items.data(), static_cast<int>(c.items.size()), -1));
        EXPECT_EQ(menu_model_items().size(), 6u);  // the menu stays as it was
    }
    std::vector<HostMenuItem> long_list(HOST_MENU_ITEMS + 1, item(HOST_MENU_END));
    EXPECT_FALSE(menu_model_set(WINDOW, long_list.data(), HOST_MENU_ITEMS + 1, -1));
    // A negative count is refused even though the list itself is good.
    EXPECT_FALSE(menu_model_set(WINDOW, good, -1, -1));
}

TEST_F(MenuModelTest, ChecksAndEnablesCommandsOfItsOwnWindowOnly) {
    const HostMenuItem items[] = {item(HOST_MENU_SUBMENU, 9), item(HOST_MENU_COMMAND, 5),
                                  item(HOST_MENU_END)};
    EXPECT_FALSE(host_check_menu_item(WINDOW, 5, true));  // no menu yet
    ASSERT_TRUE(menu_model_set(WINDOW, items, 3, -1));
    EXPECT_TRUE(host_check_menu_item(WINDOW, 5, true));
    EXPECT_TRUE(host_menu_item_checked(WINDOW, 5));
    // A call for another window fails and changes nothing: item 5 is still checked for its own
    // window below.
    EXPECT_FALSE(host_check_menu_item(WINDOW + 1, 5, false));
    EXPECT_FALSE(host_enable_menu_item(HOST_NO_WINDOW, 5, false));
    EXPECT_FALSE(host_menu_item_checked(WINDOW + 1, 5));
    EXPECT_TRUE(host_menu_item_checked(WINDOW, 5));
    EXPECT_FALSE(host_check_menu_item(WINDOW, 9, true));  // a submenu is no command
    // True means that the command was found, not that it is enabled.
    EXPECT_TRUE(host_enable_menu_item(WINDOW, 5, false));
    // The enabled flag is read from the model itself. The pointer can be used because item 5 is a
    // command of this window.
    EXPECT_FALSE(menu_model_command(WINDOW, 5)->enabled);
}

}  // namespace
