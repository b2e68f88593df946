// Builds the real assets once; every test that looks at the shipped file reads this build.
#include "built_assets.h"

namespace data_tests {

const build_data::asset_sources& real_sources() {
    static const build_data::asset_sources sources = build_data::load_sources(TARVELOX_ASSETS_DIR);
    return sources;
}

const build_data::built_data& real_build() {
    static const build_data::built_data data = build_data::build_data_file(real_sources());
    return data;
}

}  // namespace data_tests
