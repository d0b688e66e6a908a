// EXPECT_CONTAINS(text, part): `part` occurs in `text`; a failure shows the whole text.
#pragma once

#include <gtest/gtest.h>
#include <string>

#define EXPECT_CONTAINS(text, part)                                                                \
    EXPECT_NE(std::string(text).find(part), std::string::npos) << "in: " << (text)
