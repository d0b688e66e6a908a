// Typed values beside their registers, their limits, and the JSON and text they print as;
// the JSON is checked as literal text.
#include "cli/shown_values.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

// Builds raw registers at consecutive addresses and follows them through ShowValues, which joins
// them into typed values and judges each against its limit. The shown values then go to the line
// text, the outside mark and the JSON, so one wrong join or address shows in all of them.
std::vector<RawValue> Registers(std::uint32_t start, std::vector<unsigned> words) {
    std::vector<RawValue> raw;
    for (const unsigned w : words)
        raw.push_back({start++, w});
    return raw;
}

TEST(ShownValues, FloatsLowWordFirstWithTheirRegistersAndOneLimitForAll) {
    const std::vector<Limit> limits = {*ParseLimit("0..5", values::Type::F32)};
    // With the low word first, 0000 4050 joins to 0x40500000, which is 3.25, and 0000 40E0 to
    // 0x40E00000, which is 7.
    const auto shown = ShowValues(Registers(0x10, {0x0000, 0x4050, 0x0000, 0x40E0}),
                                  values::Type::F32, values::Order::WordsReversed, limits);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].address, 0x10u);
    EXPECT_EQ(shown[1].address, 0x12u) << "a 32-bit value sits at its first register";
    // The literal is split after \x9A because a hex escape takes in every hex digit that follows,
    // and the 3 of 3.25 would become part of it.
    EXPECT_EQ(TypedLine(shown[0]), "R 0010 \xEF\xBC\x9A" "3.25 (0000 4050)");
    EXPECT_TRUE(shown[0].within);
    EXPECT_FALSE(shown[1].within) << "7 is outside 0..5";
    EXPECT_EQ(OutsideMark(shown[1]), " outside 0..5");
    EXPECT_EQ(OutsideMark(shown[0]), "");
    EXPECT_TRUE(AnyOutside(shown));
    EXPECT_EQ(ShownValuesJson(shown, true),
              R"([{"address":16,"value":3.25,"text":"3.25","type":"f32","registers":[0,16464],)"
              R"("expect":"0..5","within":true},)"
              R"({"address":18,"value":7,"text":"7","type":"f32","registers":[0,16608],)"
              R"("expect":"0..5","within":false}])");
}

TEST(ShownValues, OneLimitPerValueAndUntypedJsonKeepsItsOldKeys) {
    // With two limits each value gets the one at its own position. Limits of type hex are read as
    // hex: 1000 is 4096, and 0..10 ends at 16, so 0x1001 is outside.
    const std::vector<Limit> limits = {*ParseLimit("1000", values::Type::Hex),
                                       *ParseLimit("0..10", values::Type::Hex)};
    const auto shown = ShowValues(Registers(0, {0x1000, 0x1001}), values::Type::Hex,
                                  values::Order::Straight, limits);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].within);
    EXPECT_FALSE(shown[1].within);
    EXPECT_EQ(ShownValuesJson(shown, false),
              R"([{"address":0,"value":4096,"expect":"1000","within":true},)"
              R"({"address":1,"value":4097,"expect":"0000..0010","within":false}])");
}

TEST(ShownValues, NotFiniteFloatsHaveNoJsonNumberButTheirText) {
    // 0x7FC00000 is a NaN and 0xFF800000 is minus infinity. JSON has no number for either, so
    // value is null and text carries it.
    const auto shown = ShowValues(Registers(0, {0x7FC0, 0x0000, 0xFF80, 0x0000}), values::Type::F32,
                                  values::Order::Straight, {});
    EXPECT_EQ(ShownValuesJson(shown, true),
              R"([{"address":0,"value":null,"text":"nan","type":"f32","registers":[32704,0]},)"
              R"({"address":2,"value":null,"text":"-inf","type":"f32","registers":[65408,0]}])");
    EXPECT_FALSE(AnyOutside(shown)) << "no limit, nothing outside";
}

TEST(ShownValues, AReplyARegisterShortShowsOnlyWholeValues) {
    // The first two registers make one s32; 0x1234 has no second half and is dropped.
    const auto shown = ShowValues(Registers(0, {0xFFFF, 0xFFFF, 0x1234}), values::Type::S32,
                                  values::Order::Straight, {});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(ValueText(shown[0].value), "-1");
}

} // namespace
} // namespace cli
