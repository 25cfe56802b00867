/* The floor of the side-by-side figures: the least a window that shows something costs with
 * SDL2 on this machine. It opens a window, fills it with one colour and presents it every
 * 16 ms (as a naive game loop would), with a sound device open like the app's when there is one
 * (a machine without a sound device still gets its floor, as the app still starts there).
 * Built and run by bench/measure.py; SLATE_FIRST_FRAME_STAMP=FILE makes it write the
 * monotonic clock at its first presented frame, like slate does. */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char** argv) {
    (void)argc, (void)argv;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_AudioDeviceID dev = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want = {0}, have;
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        dev = SDL_OpenAudioDevice(NULL, 0, &want, &have, 0);
    }
    if (!dev) fprintf(stderr, "floor: no sound device, measuring without one\n");
    if (dev) SDL_PauseAudioDevice(dev, 0); /* silence: no callback, SDL plays zeros */
    SDL_Window* w =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_SHOWN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : NULL;
    if (!r) return 1;
    const char* stamp = getenv("SLATE_FIRST_FRAME_STAMP");
    int first = 1, running = 1;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = 0;
        SDL_SetRenderDrawColor(r, 250, 246, 236, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        if (first && stamp) {
            struct timespec ts;
            clock_gettime(CLOCK_MONOTONIC, &ts);
            FILE* f = fopen(stamp, "w");
            if (f) fprintf(f, "%.6f\n", ts.tv_sec + ts.tv_nsec / 1e9), fclose(f);
        }
        first = 0;
        SDL_Delay(16);
    }
    if (dev) SDL_CloseAudioDevice(dev);
    SDL_Quit();
    return 0;
}
