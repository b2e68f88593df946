// The text console as the music kit's set-up dialogue sees it: single keys in, text out.
// The real program reads the process's terminal, the web host its page's text screen; tests and the
// simulated host script their answers.
#pragma once

#include <string_view>

namespace hw {

class console {
public:
    static constexpr int end_of_input = -1;

    virtual ~console() = default;
    // The next input byte (0..255), or end_of_input once there is no more; stays at end_of_input.
    virtual int read_key() = 0;
    virtual void write(std::string_view text) = 0;
};

}  // namespace hw
