/*
 * Checks how USB ids given as text combine with the built-in table, which entries are refused, and
 * that the packaged udev rules name the same ids as the table. The text tests build a table and
 * look at the error string it fills. The last test reads the rules files from the directory that
 * the build passes in as a macro.
 */
#include "board/board_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>

#ifndef OMBRAX_UDEV_RULES_DIR
#error "OMBRAX_UDEV_RULES_DIR must name packaging/linux of the source tree"
#endif

namespace ombrax {

namespace {

// An unreadable file gives an empty string, hence the caller's check before it searches the rules
// for ids.
std::string read_text(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(BoardIdsTest, UserEntriesComeFirstAndWin) {
    std::string error;
    const BoardIdTable table =
        BoardIdTable::with_user_entries(" 04B4:8613:fx2lp,1234:abcd:running\n", error);
    EXPECT_EQ(error, "");
    ASSERT_NE(table.unprogrammed(0x04B4, 0x8613), nullptr);
    EXPECT_EQ(table.unprogrammed(0x04B4, 0x8613)->family, EzUsbFamily::fx2lp);
    EXPECT_TRUE(table.running(0x1234, 0xABCD));
    EXPECT_TRUE(table.running(0x04B4, 0x1004)) << "the built-in ids stay";
    EXPECT_EQ(table.unprogrammed(0x1234, 0xABCD), nullptr);
    // The built-in 04b4:8613 entry is kept behind the user's fx2lp one, so two entries add exactly
    // two; lookups take the first match.
    EXPECT_EQ(table.ids().size(), built_in_board_ids().size() + 2);
    EXPECT_TRUE(table.describe().starts_with("04b4:8613:fx2lp, 1234:abcd:running, 04b4:8613:fx2"));
}

// The user's entry stands first in the table, yet the built-in unprogrammed entry for the same id
// decides.
TEST(BoardIdsTest, IdsListedBothWaysCountAsUnprogrammed) {
    std::string error;
    const BoardIdTable table = BoardIdTable::with_user_entries("04b4:8613:running", error);
    EXPECT_FALSE(table.running(0x04B4, 0x8613));
    EXPECT_NE(table.unprogrammed(0x04B4, 0x8613), nullptr);
}

TEST(BoardIdsTest, RefusesEntriesThatAreNotIdsAndKinds) {
    for (const char* bad : {"04b4:8613", "04b4:8613:fx3", "4b4", "04b4:8613:fx2:x", "0x04b4:1:fx2",
                            "12345:1:fx2", ":1:fx2", "g4b4:1:fx2"}) {
        // A valid entry precedes each bad one, so the message has to pick out the bad one.
        std::string error;
        BoardIdTable::with_user_entries(std::string("0547:2131:an21 ") + bad, error);
        EXPECT_NE(error.find("OMBRIX_USB_IDS: bad entry '" + std::string(bad) + "'"),
                  std::string::npos)
            << bad << ": " << error;
    }
}

TEST(BoardIdsTest, TheUdevRulesMarkExactlyTheIdsOfTheTable) {
    const std::string rules = read_text(OMBRAX_UDEV_RULES_DIR "/60-ombrax-eval-board.rules");
    ASSERT_FALSE(rules.empty());
    std::set<std::pair<unsigned, unsigned>> marked;
    const std::regex line(
        R"re(ATTR\{idVendor\}=="([0-9a-f]{4})", ATTR\{idProduct\}=="([0-9a-f]{4})", )re"
        R"re(ENV\{ID_OMBRAX_EVAL_BOARD\}="1")re");
    for (auto it = std::sregex_iterator(rules.begin(), rules.end(), line);
         it != std::sregex_iterator(); ++it) {
        marked.emplace(std::stoul((*it)[1], nullptr, 16), std::stoul((*it)[2], nullptr, 16));
    }
    std::set<std::pair<unsigned, unsigned>> table;
    for (const BoardId& id : built_in_board_ids()) {
        table.emplace(id.vendor_id, id.product_id);
    }
    // Comparing whole sets catches an id missing on either side.
    EXPECT_EQ(marked, table);

    // This file tests the property that the first one sets; udev takes rules files in name order,
    // so 60 must come before 61.
    const std::string access = read_text(OMBRAX_UDEV_RULES_DIR "/61-ombrax-eval-uaccess.rules");
    EXPECT_NE(access.find(R"(ENV{ID_OMBRAX_EVAL_BOARD}=="1", TAG+="uaccess")"), std::string::npos);
}

}  // namespace

}  // namespace ombrax
