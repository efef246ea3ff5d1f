/* stb_rect_pack and stb_truetype as libstb-dev ships them, compiled into the
 * imgui target for its font atlas: the program maps no libstb.so. Rect pack
 * first, as in libstb, so stb_truetype's packer uses it. */
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
