// The container formats that are not read or written yet.
#include "renderer/image_files/formats.h"

DecodedImage LoadDDS(const std::string&, uint8_t)
{
    return {};
}

DecodedImage LoadCRN(const std::string&, uint8_t)
{
    return {};
}

DecodedImage LoadKTX(const std::string&, uint8_t)
{
    return {};
}

void SaveImageKTX(const std::string&, image_t*) {}
