// The process-wide cache of parsed data files: parsed once while the text is the same, parsed again
// as soon as it differs (even at the same length), and a bad file never kept.
#include <gtest/gtest.h>

#include "platform/data/ParsedFiles.h"

namespace gr {
namespace {

struct Number {
    int value;
};

TEST(ParsedFiles, ParsesOncePerTextAndNeverKeepsAFailure) {
    ParsedFiles<Number>& cache = parsedFiles<Number>();
    int parses = 0;
    auto get = [&](const std::string& text, std::string& error) {
        return cache.get("levels/a.json", text,
                         [&](std::string& e) -> std::shared_ptr<const Number> {
                             ++parses;
                             if (text == "bad") {
                                 e = "levels/a.json: broken JSON";
                                 return nullptr;
                             }
                             return std::make_shared<const Number>(Number{std::stoi(text)});
                         },
                         error);
    };
    std::string error;
    auto first = get("12", error);
    ASSERT_TRUE(first);
    EXPECT_EQ(get("12", error), first) << "the same text is not parsed again";
    EXPECT_EQ(parses, 1);

    auto edited = get("13", error);  // rewritten at the same length
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->value, 13);
    EXPECT_EQ(parses, 2);

    for (int i = 0; i < 2; ++i) {
        std::string e;
        EXPECT_FALSE(get("bad", e));
        EXPECT_EQ(e, "levels/a.json: broken JSON");
    }
    EXPECT_EQ(parses, 4) << "a failure is reported again, not kept";

    ASSERT_TRUE(get("13", error));
    forgetParsedFiles();
    ASSERT_TRUE(get("13", error));
    EXPECT_EQ(parses, 5) << "kept through the failures, then forgotten and parsed again";
}

}  // namespace
}  // namespace gr
