// Times a window program from its start until its window is on the screen:
// mapped, and then painted (the pixel at the window's centre is no longer
// the black of the root window, so start the display with -br). Prints
// mapped_ms=… painted_ms=… and ends the program.
//
//   bramble_start_bench PROGRAM [ARGUMENT]...
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start)
      .count();
}

// The pixel at (x, y) of the window, or 0 when it cannot be read yet.
uint32_t PixelAt(xcb_connection_t* c, xcb_window_t window, int16_t x,
                 int16_t y) {
  std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
      xcb_get_image_reply(
          c,
          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u),
          nullptr),
      &free);
  if (!image || xcb_get_image_data_length(image.get()) < 3) return 0;
  const uint8_t* data = xcb_get_image_data(image.get());
  return data[0] | data[1] << 8 | data[2] << 16;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bramble_start_bench PROGRAM [ARGUMENT]...\n");
    return 2;
  }
  int screen_number = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
  // A display that has just let a program go may refuse for a moment.
  for (int tries = 0; xcb_connection_has_error(c) && tries < 20; ++tries) {
    xcb_disconnect(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    c = xcb_connect(nullptr, &screen_number);
  }
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "bramble_start_bench: no display\n");
    return 1;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
  const xcb_window_t root = screens.data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  // The first big top-level window mapped is the program's.
  xcb_window_t window = 0;
  uint16_t width = 0, height = 0;
  double mapped_ms = 0;
  while (window == 0) {
    std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(
        xcb_wait_for_event(c), &free);
    if (!event) break;
    if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, map->window), nullptr),
        &free);
    if (geometry && geometry->width >= 200 && geometry->height >= 200) {
      mapped_ms = MsSince(start);
      window = map->window;
      width = geometry->width;
      height = geometry->height;
    }
  }
  double painted_ms = -1;
  while (window != 0 && MsSince(start) < 60000) {
    if (PixelAt(c, window, width / 2, height / 2) != 0) {
      painted_ms = MsSince(start);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  xcb_disconnect(c);
  if (painted_ms < 0) {
    std::fprintf(stderr, "bramble_start_bench: %s showed no painted window\n",
                 argv[1]);
    return 1;
  }
  std::printf("mapped_ms=%.1f painted_ms=%.1f\n", mapped_ms, painted_ms);
  return 0;
}
