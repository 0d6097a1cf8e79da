// Reads a recently-used list with GLib's own bookmark reader and prints, a line a file, its URI,
// its MIME type and "application:count" for each program that used it.
#include <cstdio>
#include <glib.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: xbel_reader LIST\n");
        return 2;
    }
    GBookmarkFile* list = g_bookmark_file_new();
    GError* error = nullptr;
    if (!g_bookmark_file_load_from_file(list, argv[1], &error)) {
        fprintf(stderr, "%s\n", error->message);
        return 1;
    }
    gsize count = 0;
    gchar** uris = g_bookmark_file_get_uris(list, &count);
    for (gsize i = 0; i < count; ++i) {
        gchar* mime = g_bookmark_file_get_mime_type(list, uris[i], nullptr);
        printf("%s %s", uris[i], mime ? mime : "-");
        gsize apps = 0;
        gchar** names = g_bookmark_file_get_applications(list, uris[i], &apps, nullptr);
        for (gsize a = 0; a < apps; ++a) {
            guint used = 0;
            g_bookmark_file_get_application_info(list, uris[i], names[a], nullptr, &used, nullptr,
                                                 nullptr);
            printf("%s%s:%u", a ? "," : " ", names[a], used);
        }
        printf("\n");
        g_strfreev(names);
        g_free(mime);
    }
    g_strfreev(uris);
    g_bookmark_file_free(list);
    return 0;
}
