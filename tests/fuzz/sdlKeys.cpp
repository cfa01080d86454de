// Fuzz target: the SDL keyboard events of the window turned into the
// program's keys (SdlKeyReader), for event streams of any key-downs, key-ups
// and text input, UTF-8 or not.
//
// Input: events one after another, each a kind byte (0 key-down, 1 key-up,
// 2 text, 3 the NumLock state the window system's event of the next key
// carried), then for key events the key symbol (4 bytes), the scan code
// (2 bytes) and the modifiers (2 bytes), for text a length byte and that many
// bytes (cut at a 0 byte, as SDL's texts end there), for the NumLock state a
// byte (odd: on).
//
// Besides surviving every stream, every key must be a character (code 1..255,
// no scan code) or a key without one (code 0 and a scan code), a text gives
// characters only, at most one per byte, and a text typed with Ctrl held
// (without AltGr) gives none.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "screen/device/sdl/SdlKeys.h"

namespace {

using zins::fuzz::require;

void checkKey(const zins::Key& key) {
    require((key.code != 0 && key.scanCode == 0) || (key.code == 0 && key.scanCode != 0),
            "a key that is neither a character nor a scan code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zins::fuzz::FuzzBytes in(data, size);
    zins::SdlKeyReader reader;
    Uint16 heldModifiers = KMOD_NONE;
    while (!in.empty()) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        const int kind = in.byte() % 4;
        if (kind == 3) {
            reader.noteNumLock((in.byte() & 1) != 0);
        } else if (kind < 2) {
            event.type = kind == 0 ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.type = event.type;
            event.key.keysym.sym = in.bits<std::int32_t>();
            event.key.keysym.scancode = static_cast<SDL_Scancode>(in.bits<std::uint16_t>() % SDL_NUM_SCANCODES);
            event.key.keysym.mod = in.bits<std::uint16_t>();
            heldModifiers = event.key.keysym.mod;
            for (const zins::Key& key : reader.read(event)) checkKey(key);
        } else {
            event.type = SDL_TEXTINPUT;
            const std::size_t length = in.byte() % SDL_TEXTINPUTEVENT_TEXT_SIZE;
            for (std::size_t i = 0; i < length; ++i) event.text.text[i] = static_cast<char>(in.byte());
            const std::size_t bytes = std::strlen(event.text.text);
            const std::vector<zins::Key> keys = reader.read(event);
            require(keys.size() <= bytes, "more keys than bytes of text");
            const bool altGr = (heldModifiers & (KMOD_MODE | KMOD_RALT)) != 0;
            if ((heldModifiers & KMOD_CTRL) != 0 && !altGr) require(keys.empty(), "text with Ctrl held gave keys");
            for (const zins::Key& key : keys) {
                checkKey(key);
                require(key.scanCode == 0, "a text gave a key without a character");
            }
        }
    }
    return 0;
}
