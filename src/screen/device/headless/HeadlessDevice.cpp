/*
 * Simulates the machine in memory, with a clock that moves only when waitUntilTick is called.
 * Script segments pass one at a time into the key buffer, the first at construction and each later
 * one when the buffer is found empty. Tones are laid end to end on the same clock, which
 * tonesPending and silenceTones compare them with.
 */
#include "screen/device/headless/HeadlessDevice.h"

#include <algorithm>
#include <limits>

#include "program/ProgramEnd.h"

namespace zins {

HeadlessDevice::HeadlessDevice(KeyScript script)
    : heldSegments_(script.segments.begin(), script.segments.end()),
      pixels_(static_cast<std::size_t>(kScreenWidth * kScreenHeight), 0) {
    releaseNextSegment();
}

bool HeadlessDevice::releaseNextSegment() {
    if (heldSegments_.empty()) return false;
    for (const Key& key : heldSegments_.front()) buffer_.push_back(key);
    heldSegments_.pop_front();
    return true;
}

void HeadlessDevice::stopRun() { throw ProgramEnd{EndReason::ScriptDone, {}}; }

void HeadlessDevice::present(const Frame& frame) {
    // Reads as many pixels as the constructor allotted, 640 * 480 = 307,200, so frame.pixels must
    // hold that many.
    std::copy_n(frame.pixels, pixels_.size(), pixels_.begin());
    palette_ = frame.palette;
}

std::optional<Key> HeadlessDevice::nextKey() {
    if (!buffer_.empty()) {
        const Key key = buffer_.front();
        buffer_.pop_front();
        ++keysTaken_;
        return key;
    }
    // The program found the keyboard empty: the next segment is typed now,
    // to be found by its next look.
    if (!releaseNextSegment() && ++emptyPollsAfterScript_ >= 2) stopRun();
    return std::nullopt;
}

void HeadlessDevice::waitForKey() {
    // A loop, because a released segment may itself be empty.
    while (buffer_.empty()) {
        if (!releaseNextSegment()) stopRun();
    }
}

std::int64_t HeadlessDevice::tickCount() { return nowSubticks_ / kSubticksPerTick; }

void HeadlessDevice::waitUntilTick(std::int64_t tick) {
    // The maximum keeps the clock from running backwards when the tick has already passed.
    nowSubticks_ = std::max(nowSubticks_, tick * kSubticksPerTick);
}

void HeadlessDevice::queueTone(const Tone& tone) {
    // Two tones of 10 and 20 subticks queued at 0 start at 0 and 10, and end at 10 and 30.
    const std::int64_t start = std::max(nowSubticks_, lastToneEnd_);
    lastToneEnd_ = start + tone.durationSubticks;
    toneLog_.push_back({start, tone});
    pendingToneEnds_.push_back(lastToneEnd_);
}

std::size_t HeadlessDevice::tonesPending() {
    while (!pendingToneEnds_.empty() && pendingToneEnds_.front() <= nowSubticks_) pendingToneEnds_.pop_front();
    return pendingToneEnds_.size();
}

void HeadlessDevice::silenceTones() {
    // Tones that had not started yet are never heard: they leave the log.
    while (!toneLog_.empty() && toneLog_.back().startSubticks > nowSubticks_) toneLog_.pop_back();
    pendingToneEnds_.clear();
    // Without this the next tone would still wait for the dropped ones to end.
    lastToneEnd_ = nowSubticks_;
}

bool HeadlessDevice::frameDue() { return false; }

// No frame is ever due, and a call changes nothing.
std::uint32_t HeadlessDevice::quietFrameChecks() { return std::numeric_limits<std::uint32_t>::max(); }

void HeadlessDevice::skipFrameChecks(std::uint32_t) {}

void HeadlessDevice::close() { closed_ = true; }

}  // namespace zins
