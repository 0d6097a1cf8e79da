/* Starts a program on an X display and prints the milliseconds until its top-level window named
 * NAME is mapped, then ends the program (SIGTERM) and waits for it.
 *   map_wait NAME PROGRAM [ARG...]      (DISPLAY names the display)
 * The clock starts just before the program is started; the root window's substructure events
 * are selected first, so no map is missed. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Whether the window's _NET_WM_NAME (or WM_NAME) contains name. */
static int named(Display* d, Window w, const char* name)
{
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* value = NULL;
    int found = 0;
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &value) == Success &&
        value) {
        found = strstr((const char*)value, name) != NULL;
        XFree(value);
        if (found)
            return 1;
    }
    char* plain = NULL;
    if (XFetchName(d, w, &plain) && plain) {
        found = strstr(plain, name) != NULL;
        XFree(plain);
    }
    return found;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: map_wait NAME PROGRAM [ARG...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "map_wait: cannot open the display\n");
        return 2;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double mapped = -1;
    while (mapped < 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify && named(d, e.xmap.window, argv[1]))
            mapped = nowMs() - start;
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "map_wait: the program ended before its window was mapped\n");
            return 1;
        }
    }
    printf("%.2f\n", mapped);
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(d);
    return 0;
}
