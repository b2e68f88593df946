// The project's real assets, built once per test run and shared by the data file tests.
#pragma once

#include "build_data/data_file.h"

namespace data_tests {

const build_data::asset_sources& real_sources();
const build_data::built_data& real_build();

}  // namespace data_tests
