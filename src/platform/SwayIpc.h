// A client of sway's IPC socket ($SWAYSOCK, i3's framing): one request, one reply, each
// within a short time limit, so that a socket nobody answers on costs no more than that.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace glimmo {

inline constexpr uint32_t SwayGetOutputs = 3;
inline constexpr uint32_t SwayGetTree = 4;

// The reply's payload (JSON) to a message of Type without a payload; nothing where
// SWAYSOCK is unset or sway does not answer within Limit.
std::optional<std::string> SwayRequest(uint32_t type, std::chrono::milliseconds limit);

}  // namespace glimmo
