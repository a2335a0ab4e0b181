/*
 * Runs the texture code against a fake render system that notes device calls as text and keeps
 * device pixels that can be read back. The fixture installs a fresh fake in the global
 * vessa::renderSystem before each test; textures are then made through it or directly on the
 * stack. The tests compare what methods return, which calls reached the device and which pixels it
 * holds, so they can tell a change in memory from an upload. Refusals are also checked by their
 * exact log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/FakeRenderSystem.h"
#include "support/LogCapture.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

using vessa::Color;
using vessa::Image;
using vessa::Texture;
using Lines = std::vector<std::string>;

namespace
{
	class TextureTest : public ::testing::Test
	{
	protected:
		support::LogCapture log;
		support::FakeRenderSystem render;

		void SetUp() override
		{
			vessa::renderSystem = &this->render;
			this->render.create(vessa::RenderSystem::Options());
		}
		// The fake is a member of the fixture and dies with it, so the global must not keep
		// pointing at it.
		void TearDown() override { vessa::renderSystem = nullptr; }

		// The fill colour is handed over as RGBA for all types, while the device's native format
		// is BGRA; managed uploads therefore convert.
		support::FakeTexture* make(int w, int h, const Texture::Type& type, Color color = Color::Red)
		{
			return static_cast<support::FakeTexture*>(this->render.createTexture(w, h, color, Image::Format::RGBA, type));
		}
		bool logged(const std::string& line) const
		{
			// Looks for the whole line anywhere in the log; neither order nor number of times is
			// checked.
			Lines lines = this->log.lines();
			return std::find(lines.begin(), lines.end(), line) != lines.end();
		}
	};
} // namespace

TEST_F(TextureTest, ZeroSizesAreRefusedWithTheirOwnTexts)
{
	support::FakeTexture texture(true);
	// One zero side is enough to be refused: 0,4 goes through the colour overload, 4,0 through the
	// pixel one.
	EXPECT_FALSE(texture._create(0, 4, Color::Red, Image::Format::RGBA, Texture::Type::Managed));
	unsigned char pixel[4] = {};
	EXPECT_FALSE(texture._create(4, 0, pixel, Image::Format::RGBA, Texture::Type::Managed));
	EXPECT_TRUE(this->logged("[vessa] ERROR: Cannot create texture with dimensions 0,4!"));
	EXPECT_TRUE(this->logged("[vessa] ERROR: Cannot create texture with dimentions 4,0!"));
}

TEST_F(TextureTest, StateTableFromRegisteredToLoaded)
{
	support::FakeTexture texture(true);
	// In Async mode creating only registers the name. The call succeeds with nothing loaded.
	EXPECT_TRUE(texture._create("pic.png", Texture::Type::Immutable, Texture::LoadMode::Async));
	EXPECT_FALSE(texture.isLoadedAny()) << "registered";
	EXPECT_FALSE(texture.loadAsync()) << "no loader is installed, so nothing can be queued";
	EXPECT_FALSE(texture.isAsyncLoadQueued());
	EXPECT_TRUE(this->logged("[vessa] Registering texture: 'pic.png' (Immutable)"));
}

TEST_F(TextureTest, ManagedTextureKeepsItsPixelsAndReloadsFromMemory)
{
	support::FakeTexture* texture = this->make(3, 2, Texture::Type::Managed);
	ASSERT_NE(texture, nullptr);
	EXPECT_TRUE(texture->isLoaded());
	EXPECT_EQ(texture->devicePixel(2, 1), Color::Red);
	// The copy in memory is what load() restores from after unload() has dropped the device
	// texture.
	ASSERT_NE(texture->getData(), nullptr);
	texture->unload();
	EXPECT_FALSE(texture->isLoaded());
	EXPECT_TRUE(this->logged("[vessa] Unloading texture: " + std::string(texture->_getInternalName())));
	texture->calls.clear();
	EXPECT_TRUE(texture->load());
	EXPECT_EQ(texture->devicePixel(0, 0), Color::Red) << "pixels came back from memory";
	// The 24 is 3 x 2 pixels of 4 bytes. The list was cleared after the unload, so it holds the
	// reload alone.
	EXPECT_EQ(texture->calls, (Lines{"create(data,Managed,24)", "lock(0,0,3,2)", "unlock(0,0,3,2,update)"}))
	    << "RGBA needs converting to the native BGRA, so it goes through a lock";
	EXPECT_TRUE(this->logged("[vessa] Loading texture: " + std::string(texture->_getInternalName())));
}

TEST_F(TextureTest, ImmutableTexturesRefuseWrites)
{
	support::FakeTexture* texture = this->make(2, 2, Texture::Type::Immutable);
	ASSERT_NE(texture, nullptr);
	// The first fill belongs to creating the texture and is allowed; only later changes are
	// refused.
	EXPECT_EQ(texture->devicePixel(1, 1), Color::Red);
	std::string name = texture->_getInternalName();
	EXPECT_FALSE(texture->setPixel(0, 0, Color::Blue));
	EXPECT_FALSE(texture->fillRect(0, 0, 2, 2, Color::Blue));
	EXPECT_FALSE(texture->clear());
	EXPECT_FALSE(texture->lock());
	// The refused pixel writes share this text, while lock() has one of its own.
	EXPECT_TRUE(this->logged("[vessa] WARNING: Cannot write texture: " + name));
	EXPECT_TRUE(this->logged("[vessa] WARNING: Cannot use locking, texture is not alterable: " + name));
	EXPECT_EQ(texture->devicePixel(0, 0), Color::Red);
}

TEST_F(TextureTest, WritingAnUnloadedTextureIsAnError)
{
	// A managed texture may be altered, so the refusal below comes from the unloading alone, and
	// it is an error instead of a warning.
	support::FakeTexture* texture = this->make(2, 2, Texture::Type::Managed);
	texture->unload();
	EXPECT_FALSE(texture->setPixel(0, 0, Color::Blue));
	EXPECT_TRUE(this->logged("[vessa] ERROR: Cannot write texture '" + std::string(texture->_getInternalName()) + "', not loaded!"));
}

TEST_F(TextureTest, LockDefersUploadsUntilUnlockWhichUploadsOnce)
{
	support::FakeTexture* texture = this->make(4, 4, Texture::Type::Managed);
	EXPECT_FALSE(texture->unlock()) << "unlock without lock";
	ASSERT_TRUE(texture->lock());
	texture->calls.clear();
	EXPECT_TRUE(texture->setPixel(1, 1, Color::Green));
	EXPECT_TRUE(texture->fillRect(2, 2, 2, 2, Color::Blue));
	EXPECT_TRUE(texture->calls.empty()) << "nothing reaches the device while locked";
	// The write has changed only the copy in memory; the device keeps the old red until unlock().
	EXPECT_EQ(texture->devicePixel(1, 1), Color::Red);
	EXPECT_TRUE(texture->unlock());
	// Two writes in different places become one upload of the full 4 x 4 area.
	EXPECT_EQ(texture->calls, (Lines{"lock(0,0,4,4)", "unlock(0,0,4,4,update)"}));
	EXPECT_EQ(texture->devicePixel(1, 1), Color::Green);
	// The far corner of the fill, which starts at 2,2 and covers 2 to 3 both ways.
	EXPECT_EQ(texture->devicePixel(3, 3), Color::Blue);
	texture->calls.clear();
	ASSERT_TRUE(texture->lock());
	EXPECT_TRUE(texture->unlock());
	EXPECT_TRUE(texture->calls.empty()) << "nothing written, nothing uploaded";
}

TEST_F(TextureTest, BindingEndsAUserLock)
{
	support::FakeTexture* texture = this->make(2, 2, Texture::Type::Managed);
	texture->lock();
	texture->setPixel(0, 0, Color::Blue);
	this->render.setTexture(texture);
	vessa::TexturedVertex quad[3];
	// No unlock() is called: drawing with the texture has to end the lock and upload the blue
	// pixel first, or the old pixels would be drawn. The vertex values do not matter.
	this->render.render(vessa::RenderOperation::TriangleList, quad, 3, Color::White);
	EXPECT_FALSE(texture->isLocked());
	EXPECT_EQ(texture->devicePixel(0, 0), Color::Blue);
}

TEST_F(TextureTest, VolatileTexturesWriteThroughTheDeviceAndStartZeroed)
{
	support::FakeTexture* texture = this->make(4, 2, Texture::Type::Volatile, Color::Green);
	ASSERT_NE(texture, nullptr);
	// Volatile textures keep no copy in memory, so writes go straight to the device and there is
	// nothing to restore from later.
	EXPECT_EQ(texture->getData(), nullptr);
	EXPECT_EQ(texture->getFormat(), Image::Format::BGRA) << "the native format";
	EXPECT_EQ(texture->devicePixel(3, 1), Color::Green);
	// With direct upload off the write has to go through a lock, which the call list can show.
	texture->directUpload = false;
	texture->calls.clear();
	unsigned char rgb[3 * 2] = {0, 0, 255, 0, 0, 255};
	// Copies the 2 x 1 source to 1,1, so it covers x = 1 and 2 in the second row. The pixel at 3,1
	// lies just outside and must stay green.
	EXPECT_TRUE(texture->write(0, 0, 2, 1, 1, 1, rgb, 2, 1, Image::Format::RGB));
	EXPECT_EQ(texture->calls, (Lines{"lock(1,1,2,1)", "unlock(1,1,2,1,update)"})) << "a partial write locks only its rectangle";
	EXPECT_EQ(texture->devicePixel(1, 1), Color::Blue);
	EXPECT_EQ(texture->devicePixel(2, 1), Color::Blue);
	EXPECT_EQ(texture->devicePixel(3, 1), Color::Green);
	texture->unload();
	EXPECT_TRUE(texture->load());
	EXPECT_EQ(texture->devicePixel(3, 1), Color(0, 0, 0, 0)) << "a reloaded volatile texture is zeroed";
}

TEST_F(TextureTest, AsyncLoadingIsRefusedWithItsReasons)
{
	support::FakeTexture* managed = this->make(2, 2, Texture::Type::Managed);
	// Unloaded first, so that being loaded cannot be the cause of the refusal.
	managed->unload();
	EXPECT_FALSE(managed->loadAsync());
	EXPECT_TRUE(this->logged("[vessa] WARNING: This texture type does not support async loading! texture: '" +
	                         std::string(managed->_getInternalName()) + "', reason: data isn't NULL."));
	support::FakeTexture* volatileTexture = this->make(4, 4, Texture::Type::Volatile);
	volatileTexture->unload();
	EXPECT_FALSE(volatileTexture->loadAsync());
	// Reasons are joined without blanks, each ending in its own full stop. The sizes are listed
	// for the volatile texture only; the managed one above has a size too, but names just its
	// data.
	EXPECT_TRUE(this->logged("[vessa] WARNING: This texture type does not support async loading! texture: '" +
	                         std::string(volatileTexture->_getInternalName()) +
	                         "', reason: type is 'volatile'.width is larger than 0.height is larger than 0."));
}

TEST_F(TextureTest, PowerOfTwoPaddingRepeatsTheEdges)
{
	support::FakeTexture texture(true);
	texture._create(3, 2, Color::Red, Image::Format::RGBA, Texture::Type::Managed);
	Color pixels[6] = {Color::Red, Color::Green, Color::Blue, Color::White, Color::Black, Color::Yellow};
	int potWidth = 0;
	int potHeight = 0;
	// Width 3 grows to 4, height 2 already is a power of two. Rows now start every 4 pixels:
	// out[3] and out[7] repeat the last pixel of each row, and black, the second pixel of row two,
	// moves from index 4 to 5.
	unsigned char* padded = texture._padToPowerOfTwo(potWidth, potHeight, (const unsigned char*)pixels);
	ASSERT_EQ(potWidth, 4);
	ASSERT_EQ(potHeight, 2);
	const Color* out = (const Color*)padded;
	EXPECT_EQ(out[3], Color::Blue);
	EXPECT_EQ(out[7], Color::Yellow);
	EXPECT_EQ(out[5], Color::Black);
	// 3 of 4 columns hold the picture, so texture coordinates shrink to 3/4.
	EXPECT_FLOAT_EQ(texture.getUScale(), 0.75f);
	EXPECT_FLOAT_EQ(texture.getVScale(), 1.0f);
	EXPECT_EQ(texture.getAddressMode(), Texture::AddressMode::Clamp);
	// The buffer belongs to the caller and must be freed before the pointer is used again below.
	delete[] padded;
	support::FakeTexture tall(true);
	tall._create(1, 3, Color::Red, Image::Format::RGBA, Texture::Type::Managed);
	Color column[3] = {Color::Red, Color::Green, Color::Blue};
	padded = tall._padToPowerOfTwo(potWidth, potHeight, (const unsigned char*)column);
	ASSERT_EQ(potWidth, 1);
	ASSERT_EQ(potHeight, 4);
	// The same for the height: 3 rows become 4, and the added row repeats the last one, blue.
	EXPECT_EQ(((const Color*)padded)[3], Color::Blue);
	delete[] padded;
}

TEST_F(TextureTest, PotSizeOf300By256)
{
	support::FakeTexture texture(true);
	texture._create(300, 256, Color::Red, Image::Format::RGBA, Texture::Type::Managed);
	// Set to Wrap first, so that the Clamp seen below must come from _getPotSize. Wrapping would
	// repeat the padded width and not the picture.
	texture.setAddressMode(Texture::AddressMode::Wrap);
	int w = 0;
	int h = 0;
	texture._getPotSize(w, h);
	// The next power of two above 300 is 512, while 256 is one already and stays, with a scale of
	// 1.
	EXPECT_EQ(w, 512);
	EXPECT_EQ(h, 256);
	EXPECT_EQ(texture.getAddressMode(), Texture::AddressMode::Clamp);
	EXPECT_FLOAT_EQ(texture.getUScale(), 300.0f / 512.0f);
	EXPECT_FLOAT_EQ(texture.getVScale(), 1.0f);
}

TEST_F(TextureTest, UnsupportedDecodedFormatsBecomeTheNativeRgbaForm)
{
	support::FakeTexture texture(true);
	// A render system that lists only BGRA.
	struct OnlyBgra : support::FakeRenderSystem
	{
		OnlyBgra() { this->caps.textureFormats = darray<Image::Format>{Image::Format::BGRA}; }
	} onlyBgra;
	// Installed before the call, because the list of supported formats is taken from the current
	// render system.
	vessa::renderSystem = &onlyBgra;
	unsigned char alpha[2] = {0, 200};
	// The test keeps no pointer to the image it passes in and frees only the one returned.
	Image* image = texture._processImage(Image::create(2, 1, alpha, Image::Format::Alpha));
	ASSERT_NE(image, nullptr);
	EXPECT_EQ(image->format, Image::Format::BGRA);
	EXPECT_EQ(((const Color*)image->data)[1], Color(255, 255, 255, 200)) << "white with the alpha kept";
	delete image;
	// onlyBgra is destroyed before texture, which was declared earlier, so the global must point
	// at a living system again by then.
	vessa::renderSystem = &this->render;
}
