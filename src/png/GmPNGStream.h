// The PNG datastream codec: the writer (encoder) and the reader (decoder) of PNG files
// over the buffered streams of GmStream.
#pragma once

#include "png/GmPNGReadStream.h"
#include "png/GmPNGWriteStream.h"
