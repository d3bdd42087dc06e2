/*
 * Exercises VariableStore: names are upper-cased and cut to ten characters, typed getters fall
 * back when the type or the name does not fit, and wildcard patterns list, visit or release names
 * in creation order. It also tracks when generation() changes: a new value keeps the generation,
 * while a release followed by re-creation changes it.
 */
#include "platform/expr/variables.h"

#include <gtest/gtest.h>

#include "platform/sys/error.h"

namespace varn::expr {
namespace {

TEST(VariableStoreTest, NamesAreCaseInsensitiveAndTenCharactersLong) {
  VariableStore store;
  // Stored as "D_DBLOCATI". Every lookup cuts and upper-cases the name the same way, so
  // "d_dblocatiXYZ" finds it.
  store.Set("D_DBLOCATION", Value::Character("L:\\VARN\\"));
  EXPECT_TRUE(store.Has("d_dblocati"));
  EXPECT_EQ(store.GetText("d_dblocatiXYZ"), "L:\\VARN\\");
  EXPECT_EQ(store.NamesMatching("*"), std::vector<std::string>{"D_DBLOCATI"});
  // A new type under an existing name replaces the value and leaves the count at one.
  store.Set("d_dbLocati", Value::Number(3));  // same variable, new type
  EXPECT_EQ(store.size(), 1u);
  EXPECT_EQ(store.GetNumber("D_DBLOCATI"), 3);
  // The variable now holds a number, so the text getter returns its fallback.
  EXPECT_EQ(store.GetText("D_DBLOCATI", "fallback"), "fallback");
  EXPECT_FALSE(store.GetLogical("NOSUCH", false));
  try {
    // Get with no fallback throws kUndefined, and the subject is the normalised name.
    store.Get("nosuch");
    FAIL();
  } catch (const sys::RunError& e) {
    EXPECT_EQ(e.kind(), sys::ErrorKind::kUndefined);
    EXPECT_EQ(e.subject(), "NOSUCH");
  }
}

TEST(VariableStoreTest, PatternsFollowCreationOrder) {
  VariableStore store;
  for (const char* name :
       {"D_PORT", "DA_START", "PD_RESET", "D_DBLOC", "DA_END", "LAB_ROWS", "WHITE", "D_AINDEX"}) {
    store.Set(name, Value::Logical(true));
  }
  using Names = std::vector<std::string>;
  // Results follow creation order, not alphabetical order.
  EXPECT_EQ(store.NamesMatching("D_*"), (Names{"D_PORT", "D_DBLOC", "D_AINDEX"}));
  EXPECT_EQ(store.NamesMatching("da_*"), (Names{"DA_START", "DA_END"}));
  EXPECT_EQ(store.NamesMatching("PD_*"), (Names{"PD_RESET"}));
  EXPECT_EQ(store.NamesMatching("LAB_*"), (Names{"LAB_ROWS"}));
  EXPECT_EQ(store.NamesMatching("white"), (Names{"WHITE"}));
  // '?' matches exactly one character. D_PORT fails because its second character, '_', is used up
  // by '?' and the next '_' then meets 'P'.
  EXPECT_EQ(store.NamesMatching("D?_*"), (Names{"DA_START", "DA_END"}));
  // except inverts the match, giving every name without an underscore.
  EXPECT_EQ(store.NamesMatching("*_*", /*except=*/true), (Names{"WHITE"}));

  uint64_t generation = store.generation();
  store.Set("D_PORT", Value::Logical(false));  // a new value keeps its place
  EXPECT_EQ(store.generation(), generation);
  EXPECT_TRUE(store.Release("D_PORT"));
  EXPECT_FALSE(store.Release("D_PORT"));
  store.Set("D_PORT", Value::Logical(false));  // re-created: now last
  EXPECT_NE(store.generation(), generation);
  EXPECT_EQ(store.NamesMatching("D_*"), (Names{"D_DBLOC", "D_AINDEX", "D_PORT"}));

  Names visited;
  store.ForEachMatching("DA_*",
                        [&](const std::string& name, const Value&) { visited.push_back(name); });
  EXPECT_EQ(visited, (Names{"DA_START", "DA_END"}));

  // Returns the number released: the 8 variables minus 3 leave 5. The except call below then
  // releases the 3 of those 5 that do not match DA_*.
  EXPECT_EQ(store.ReleaseMatching("D_*"), 3);
  EXPECT_EQ(store.size(), 5u);
  EXPECT_EQ(store.ReleaseMatching("DA_*", /*except=*/true), 3);
  EXPECT_EQ(store.NamesMatching("*"), (Names{"DA_START", "DA_END"}));
  store.ReleaseAll();
  EXPECT_EQ(store.size(), 0u);
}

}  // namespace
}  // namespace varn::expr
