// Copying a 2D image into a cube of the colour-grading lookup, without leaving the GPU.
#include "renderer/tr_backend/color_grading.h"

#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"

namespace {

// Picmip may have shrunk the texture, which would leave part of the pixel buffer stale.
bool IsWholeOnGPU(const image_t& image)
{
    return image.type == GL_TEXTURE_2D && image.uploadWidth == image.width && image.uploadHeight == image.height;
}

void ReadIntoPixelBuffer(image_t& image)
{
    // The image has to be bound before the read, since glGetTexImage takes whatever texture is
    // bound to the target.
    GL_BindForEditing(image);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, tr.colorGradeBuffer);
    // With a pack buffer bound, the null pointer means offset zero in that buffer, so the texels
    // land there and not in client memory.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void UploadSlices(int firstSlice, int count, uintptr_t bufferOffset)
{
    glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, firstSlice, COLOR_GRADE_SIDE, COLOR_GRADE_SIDE, count, GL_RGBA,
                    GL_UNSIGNED_BYTE, reinterpret_cast<const void*>(bufferOffset));
}

void UploadFromPixelBuffer(int slot, int imageWidth)
{
    // The cubes are stacked along the depth of one 3D texture: with a side of 16, slot 2 fills
    // slices 32 to 47.
    const int firstSlice = slot * COLOR_GRADE_SIDE;
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, tr.colorGradeBuffer);
    GL_BindForEditing(*tr.colorGradeImage);

    // In a column the squares follow one another in memory, just as slices do, so one upload takes
    // them all.
    if (imageWidth == COLOR_GRADE_SIDE) {
        UploadSlices(firstSlice, COLOR_GRADE_SIDE, 0);
    } else {
        // In a row the squares' lines are interleaved. The row length makes GL step over the other
        // squares, and slice 3 starts 3 * 16 texels in, at byte 192.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, imageWidth);
        for (int slice = 0; slice < COLOR_GRADE_SIDE; ++slice) {
            UploadSlices(firstSlice + slice, 1, slice * COLOR_GRADE_SIDE * RGBA_TEXEL_SIZE);
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

} // namespace

const RenderCommand* SetColorGradingCommand::ExecuteSelf() const
{
    GLimp_LogComment("--- SetColorGradingCommand::ExecuteSelf ---\n");
    // An image that is not whole is not recorded in the slot, which keeps its previous cube.
    if (glState.colorGradeSlots[slot] != image && IsWholeOnGPU(*image)) {
        ReadIntoPixelBuffer(*image);
        UploadFromPixelBuffer(slot, image->width);
        glState.colorGradeSlots[slot] = image;
    }
    return CommandAfter(this);
}
