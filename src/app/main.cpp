// main.cpp: the Windows entry point: builds the Win32 platform, the client
// object and the window host, starts the client and runs the message loop.
#include <windows.h>

#include "link/client.h"
#include "shell/shell_windows.h"
#include "platform/win32/win32_forms.h"
#include "platform/win32/win32_picture_decoder.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_resources.h"
#include "platform/win32/win32_sound.h"

using namespace mj::platform;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    win32::Win32Clock clock;
    win32::Win32Socket socket;
    win32::Win32Process process;
    win32::Win32Codec codec;
    win32::Win32Ini ini(codec);
    win32::Win32Files files;
    win32::Win32Hall hall;
    win32::Win32SoundDevice sound;
    win32::Win32Resources resources;
    win32::Win32PictureDecoder pictures;
    win32::StandInComponents components(process);
    Platform platform{clock, socket, process, codec, ini, files, hall, sound, resources, pictures, components};

    mj::link::Client client(platform);
    // Timer exceptions reach the client's trap as a callable that rethrows them, so the trap can
    // catch and label them; capturing the client by reference holds because the message loop runs
    // inside this frame.
    clock.onTimerError = [&client](const std::exception_ptr& e) {
        client.trapped("timer", [&e] { std::rethrow_exception(e); });
    };
    win32::FormHost host;
    host.onHandlerError = [&client](const std::exception_ptr& e) {
        client.trapped("window event", [&e] { std::rethrow_exception(e); });
    };
    // Each changed form is passed on to the components object.
    host.onFormChanged = [&components](const mj::ui::Form& form) { components.formChanged(form); };
    // The host is attached before formLoad, so forms the client loads already have a window host;
    // the message loop's result becomes the process exit code.
    mj::shell::setWindowHost(client, host);
    client.formLoad();
    return clock.runMessageLoop();
}
