/*
 * Drives the render system on top of a fake device that writes down each call as a line of text,
 * so the tests can compare exactly what reaches the device and in which order. The fixture creates
 * the render system, assigns a window and then clears those lines, so a test starts with an empty
 * list but with its state already sent. On that base the tests cover the state sent at a draw, the
 * statistics, the projection, the search for texture files and the lifetime of textures. The
 * matrix test at the end needs none of this and runs without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dorvik/Exception.h"
#include "images/ImageFiles.h"
#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "support/ImageEncoders.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"

using vessa::BlendMode;
using vessa::Color;
using vessa::ColorMode;
using vessa::RenderOperation;
using vessa::RenderSystem;
using vessa::Texture;
using Lines = std::vector<std::string>;

namespace
{
	class RenderSystemTest : public ::testing::Test
	{
	protected:
		// Lives as long as the fixture and so also holds what SetUp logs; tests compare line
		// counts or filter by text rather than expect an empty log.
		support::LogCapture log;
		support::FakeRenderSystem* render = nullptr;
		std::unique_ptr<support::FakeWindow> window;
		// Their positions play no part in the expected device lines, which show only the vertex
		// kind, T for textured and P for plain, and the count.
		vessa::TexturedVertex quad[6];
		vessa::PlainVertex plain[3];

		void SetUp() override
		{
			this->render = new support::FakeRenderSystem();
			vessa::renderSystem = this->render;
			this->window = std::make_unique<support::FakeWindow>();
			this->window->create(800, 600, false, "Test", vessa::Window::Options());
			vessa::window = this->window.get();
			this->render->create(RenderSystem::Options());
			this->render->assignWindow(this->window.get());
			// Drops the lines of the first full send, so that a test sees only what it causes
			// itself.
			this->render->device.clear();
		}
		void TearDown() override
		{
			delete this->render;
			vessa::renderSystem = nullptr;
			vessa::window = nullptr;
		}
		// count textures of widths 1..count, one texel high.
		std::vector<Texture*> makeTextures(int count)
		{
			std::vector<Texture*> made;
			for (int i = 0; i < count; ++i)
			{
				// Each width is different, so the memory total tells which textures are left: at 4
				// bytes a texel, the one at index i takes (i + 1) * 4 bytes.
				made.push_back(this->render->createTexture(1 + i, 1, Color::White, vessa::Image::Format::RGBA));
			}
			return made;
		}
		std::vector<Texture*> listed()
		{
			darray<Texture*> textures = this->render->getTextures();
			return std::vector<Texture*>(textures.begin(), textures.end());
		}
	};
} // namespace

TEST_F(RenderSystemTest, AssignWindowSendsEveryGroupOnce)
{
	// Needs a render system of its own, because the fixture's has already sent its first state.
	// The global points to it for the length of the test and goes back to the fixture's at the
	// end, since TearDown deletes only that one.
	support::FakeRenderSystem other;
	vessa::renderSystem = &other;
	other.create(RenderSystem::Options());
	other.assignWindow(this->window.get());
	// The projection follows from the window size: 2 / 800 = 0.0025 and -2 / 600 = -0.00333333.
	EXPECT_EQ(other.device, (Lines{"setup", "viewport(0,0,800,600)", "modelview(0,0)", "projection(0.0025,-0.00333333)", "depth(0,0)",
	                               "mode(0,0)", "texture(null)", "blend(Alpha)", "color(Multiply,1,0,0,000000FF)"}));
	other.destroy();
	vessa::renderSystem = this->render;
}

TEST_F(RenderSystemTest, StateReachesTheDeviceOnlyAtADrawAndOnlyWhenChanged)
{
	this->render->setBlendMode(BlendMode::Add);
	this->render->setColorMode(ColorMode::Lerp, 0.5f);
	// The same rectangle the device already has: the setter marks the viewport as changed, but the
	// comparison at the draw finds no difference and sends nothing.
	this->render->setViewport(mrect(0, 0, 800, 600));
	EXPECT_TRUE(this->render->device.empty()) << "setters only write the current state";
	this->render->render(RenderOperation::TriangleList, this->plain, 3, Color::Red);
	EXPECT_EQ(this->render->device, (Lines{"blend(Add)", "color(Lerp,0.5,0,0,FF0000FF)", "draw(TriangleList,P,3)"}))
	    << "an unchanged viewport is not sent although it was marked";
	this->render->device.clear();
	this->render->render(RenderOperation::TriangleList, this->plain, 3, Color::Red);
	EXPECT_EQ(this->render->device, Lines{"draw(TriangleList,P,3)"});
	this->render->device.clear();
	// Another colour sends the colour line again with its mode and factor, while the blend mode
	// stays unsent.
	this->render->render(RenderOperation::TriangleList, this->plain, 3, Color::Blue);
	EXPECT_EQ(this->render->device, (Lines{"color(Lerp,0.5,0,0,0000FFFF)", "draw(TriangleList,P,3)"}));
	this->render->device.clear();
	this->render->setViewport(mrect(10, 0, 100, 100));
	// This matrix equals the one sent at the start and still goes out, since matrices are not
	// compared the way the viewport is.
	this->render->setModelviewMatrix(mivra::Matrix4());
	this->render->render(RenderOperation::TriangleList, this->plain, 3, Color::Blue);
	EXPECT_EQ(this->render->device, (Lines{"viewport(10,0,100,100)", "modelview(0,0)", "draw(TriangleList,P,3)"}))
	    << "a marked matrix is always sent";
}

TEST_F(RenderSystemTest, AlphaZeroDrawsNothing)
{
	Color clear(255, 255, 255, 0);
	// This change is left pending on purpose: a draw with alpha 0 has to return before the state
	// is sent, or a blend line would show up in the device list.
	this->render->setBlendMode(BlendMode::Add);
	this->render->render(RenderOperation::TriangleList, this->plain, 3, clear);
	this->render->render(RenderOperation::TriangleList, this->quad, 6, clear);
	this->render->drawRect(mrect(0, 0, 5, 5), clear);
	this->render->drawFilledRect(mrect(0, 0, 5, 5), clear);
	this->render->_renderDirect(RenderOperation::TriangleList, this->plain, 3, clear);
	EXPECT_TRUE(this->render->device.empty());
	EXPECT_EQ(this->render->getRenderCalls(), 0);
	EXPECT_EQ(this->render->getVertexCount(), 0);
}

TEST_F(RenderSystemTest, TextureIsBoundOnceAndRebindAfterAPlainDrawCountsASwitch)
{
	Texture* texture = this->render->createTexture(4, 4, Color::White, vessa::Image::Format::RGBA);
	ASSERT_NE(texture, nullptr);
	this->render->setTexture(texture);
	this->render->render(RenderOperation::TriangleList, this->quad, 6, Color::White);
	this->render->render(RenderOperation::TriangleList, this->quad, 6, Color::White);
	EXPECT_EQ(this->render->getTextureSwitches(), 1);
	// No blend line appears, because Alpha has been on the device since the window was assigned.
	// The filter and the address mode follow each bind of a texture, and the second draw repeats
	// none of it.
	EXPECT_EQ(this->render->device, (Lines{"mode(1,0)", "texture()", "filter(Linear)", "address(Clamp)", "color(Multiply,1,1,0,FFFFFFFF)",
	                                       "draw(TriangleList,T,6)", "draw(TriangleList,T,6)"}));
	this->render->device.clear();
	// The rectangle is drawn with plain vertices, so the device lets go of the texture, but the
	// current state keeps it. The next textured draw therefore binds it again without another
	// setTexture.
	this->render->drawFilledRect(mrect(0, 0, 2, 2), Color::White);
	this->render->render(RenderOperation::TriangleList, this->quad, 6, Color::White);
	// Goes from 1 to 2 only: unbinding for the plain draw does not count as a switch, binding the
	// texture again does.
	EXPECT_EQ(this->render->getTextureSwitches(), 2);
	EXPECT_EQ(this->render->device,
	          (Lines{"mode(0,0)", "texture(null)", "color(Multiply,1,0,0,FFFFFFFF)", "draw(TriangleStrip,P,4)", "mode(1,0)", "texture()",
	                 "filter(Linear)", "address(Clamp)", "color(Multiply,1,1,0,FFFFFFFF)", "draw(TriangleList,T,6)"}));
	// Destroying a bound texture clears it from the current state and from the device state, and
	// the unbind goes out at once instead of waiting for a draw.
	this->render->destroyTexture(texture);
	EXPECT_EQ(this->render->getTexture(), nullptr);
	EXPECT_EQ(this->render->_getDeviceState()->texture, nullptr);
	EXPECT_EQ(this->render->device.back(), "texture(null)");
}

TEST_F(RenderSystemTest, PrimitiveCountsNeverGoNegative)
{
	struct Case
	{
		const RenderOperation& operation;
		int count;
		int primitives;
	};
	// Lists divide and drop the rest: 7 vertices make 2 triangles, 5 make 2 lines. Triangle strips
	// and fans take away 2 and line strips 1, so a strip of 1 vertex would give -1 and an empty
	// line strip too; both have to come out as 0.
	const Case cases[] = {
	    {RenderOperation::TriangleList, 7, 2}, {RenderOperation::TriangleStrip, 5, 3}, {RenderOperation::TriangleStrip, 1, 0},
	    {RenderOperation::TriangleFan, 5, 3},  {RenderOperation::LineList, 5, 2},      {RenderOperation::LineStrip, 0, 0},
	    {RenderOperation::LineStrip, 4, 3},    {RenderOperation::PointList, 4, 4},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(RenderSystem::_numPrimitives(c.operation, c.count), c.primitives) << c.operation.getName() << " " << c.count;
	}
}

TEST_F(RenderSystemTest, StatisticsCountPerKindAndMoveToTheLastFrame)
{
	vessa::PlainVertex many[6];
	this->render->render(RenderOperation::TriangleFan, many, 5, Color::White);
	this->render->render(RenderOperation::LineStrip, many, 4, Color::White);
	this->render->render(RenderOperation::PointList, many, 6, Color::White);
	// The outline is sent as 5 vertices that make 4 lines. That gives 5 + 4 + 6 + 5 = 20 vertices
	// and 3 + 4 = 7 lines, while the fan alone makes the 3 triangles; points add only to the calls
	// and the vertices.
	this->render->drawRect(mrect(0, 0, 1, 1), Color::White);
	EXPECT_EQ(this->render->getRenderCalls(), 4);
	EXPECT_EQ(this->render->getVertexCount(), 20);
	EXPECT_EQ(this->render->getTriangleCount(), 3);
	EXPECT_EQ(this->render->getLineCount(), 7);
	// Ends the frame: the running counters move to the last-frame values and start again at 0.
	this->render->presentFrame();
	EXPECT_EQ(this->render->getRenderCalls(), 0);
	EXPECT_EQ(this->render->getLastFrameRenderCalls(), 4);
	EXPECT_EQ(this->render->getLastFrameLineCount(), 7);
}

TEST_F(RenderSystemTest, OrthographicProjectionAndItsInverse)
{
	const mrect cases[] = {mrect(0, 0, 800, 600), mrect(12, -7, 320, 200), mrect(-100, 50.5f, 1024, 768)};
	for (const mrect& rect : cases)
	{
		this->render->setOrthoProjection(rect);
		mivra::Matrix4 m = this->render->getProjectionMatrix();
		EXPECT_FLOAT_EQ(m[0], 2.0f / rect.w);
		// Negative, because y grows downwards in the logical view.
		EXPECT_FLOAT_EQ(m[5], -2.0f / rect.h);
		EXPECT_FLOAT_EQ(m[10], -2.0f);
		EXPECT_FLOAT_EQ(m[12], 2.0f * rect.x / rect.w - 1.0f);
		EXPECT_FLOAT_EQ(m[13], 1.0f - 2.0f * rect.y / rect.h);
		// The rectangle is worked back from the matrix, so rounding adds up and the comparison
		// allows 1e-3.
		mrect back = this->render->getOrthoProjection();
		EXPECT_NEAR(back.x, rect.x, 1e-3);
		EXPECT_NEAR(back.y, rect.y, 1e-3);
		EXPECT_NEAR(back.w, rect.w, 1e-3);
		EXPECT_NEAR(back.h, rect.h, 1e-3);
	}
	mivra::Matrix4 zero;
	// Reading the height back divides by this element. With 0 there, the getter has to answer with
	// an empty rectangle instead of an infinite one.
	zero[5] = 0.0f;
	this->render->setProjectionMatrix(zero);
	EXPECT_EQ(this->render->getOrthoProjection(), mrect(0, 0, 0, 0));
}

TEST_F(RenderSystemTest, FindTextureResourceTriesTheCandidatesInOrder)
{
	support::TempDir dir;
	// The extension list is global, so it is saved here and put back at the end for the other
	// tests.
	darray<dstr> previous = vessa::getTextureExtensions();
	vessa::setTextureExtensions(darray<dstr>{".jpt", ".png", ".jpg"});
	// Only the names matter; the search does not decode the files, so one letter of content is
	// enough.
	support::TempDir::write("a.jpt", "x");
	support::TempDir::write("b.png", "x");
	support::TempDir::write("c.png.jpg", "x");
	struct Case
	{
		std::string name;
		std::string found;
	};
	// An extension in the requested name can be exchanged, and the order of the list decides:
	// "a.png" finds a.jpt. An extension can also be added to the full name, as for "c.png", which
	// finds c.png.jpg. A name without any match gives an empty string.
	const Case cases[] = {{"a.png", "a.jpt"}, {"a", "a.jpt"}, {"b", "b.png"}, {"b.png", "b.png"}, {"c.png", "c.png.jpg"}, {"d", ""}};
	for (const Case& c : cases)
	{
		EXPECT_EQ(std::string(this->render->findTextureResource(c.name)), c.found) << c.name;
	}
	vessa::setTextureExtensions(previous);
}

TEST_F(RenderSystemTest, OnDemandTextureLoadsAtItsFirstDraw)
{
	vessa::detail::registerFileDecoders();
	support::TempDir dir;
	support::Bytes png = support::encodePng(2, 2, 4, support::Bytes(2 * 2 * 4, 200));
	support::TempDir::write("pic.png", std::string(png.begin(), png.end()));
	// Counts log lines that begin with the loading message; rfind with position 0 matches only at
	// the start of the line.
	auto loads = [this]()
	{
		Lines lines = this->log.lines();
		return std::count_if(lines.begin(), lines.end(),
		                     [](const std::string& line) { return line.rfind("[vessa] Loading texture: ", 0) == 0; });
	};
	Texture* texture = this->render->createTextureFromResource("pic.png", Texture::Type::Immutable, Texture::LoadMode::OnDemand);
	ASSERT_NE(texture, nullptr);
	EXPECT_FALSE(texture->isLoaded());
	EXPECT_EQ(loads(), 0) << "creating it reads nothing";
	this->render->setTexture(texture);
	// The draw is what needs the pixels, so the file is read here and the width becomes known.
	this->render->render(RenderOperation::TriangleList, this->quad, 6, Color::White);
	EXPECT_TRUE(texture->isLoaded());
	EXPECT_EQ(texture->getWidth(), 2);
	EXPECT_EQ(loads(), 1);
	this->render->render(RenderOperation::TriangleList, this->quad, 6, Color::White);
	EXPECT_EQ(loads(), 1) << "a loaded texture is bound without loading again";
	this->render->destroyTexture(texture);
}

TEST_F(RenderSystemTest, UnsupportedFormatAndMissingFileGiveNoTexture)
{
	vessa::RenderSystem::Caps caps = this->render->getCaps();
	EXPECT_EQ(caps.textureFormats.size(), (int)vessa::Image::Format::getValues().size());
	// Without a file the call gives null, and no half-made texture stays behind in the list.
	EXPECT_EQ(this->render->createTextureFromResource("nothing-here"), nullptr);
	EXPECT_TRUE(this->render->getTextures().empty());
}

TEST_F(RenderSystemTest, SecondCreateIsQuietAndDestroyWhenNotCreatedFails)
{
	// Compared with the count so far, as creating the render system in SetUp may have logged
	// already.
	size_t before = this->log.lines().size();
	EXPECT_TRUE(this->render->create(RenderSystem::Options()));
	EXPECT_EQ(this->log.lines().size(), before);
	EXPECT_TRUE(this->render->destroy());
	EXPECT_FALSE(this->render->destroy());
}

// Textures destroyed in any order leave the others listed in the order they were made, also once the list closes
// up; one the render system does not hold is refused.
TEST_F(RenderSystemTest, DestroyedTexturesLeaveTheOthersInTheirOrder)
{
	std::vector<Texture*> made = this->makeTextures(7);
	std::vector<Texture*> held = made;
	// Takes one from the middle, the first, the last and then another near the front. The numbers
	// index the untouched vector made, so they stay valid while held shrinks.
	for (int index : {3, 0, 6, 1})
	{
		this->render->destroyTexture(made[index]);
		held.erase(std::find(held.begin(), held.end(), made[index]));
		EXPECT_EQ(this->listed(), held) << "after destroying texture " << index;
	}
	Texture* later = this->render->createTexture(2, 2, Color::White, vessa::Image::Format::RGBA);
	held.push_back(later);
	EXPECT_EQ(this->listed(), held);
	// Indices 2, 4 and 5 are left, with widths 3, 5 and 6: 14 * 4 = 56 bytes, plus 16 for the new
	// 2 x 2 texture, makes 72.
	EXPECT_EQ(this->render->getVRamSize(), (3 + 5 + 6) * 4 + 2 * 2 * 4) << "only the held textures count";

	// Made by the device directly and never entered in the render system's list, so destroying it
	// is refused. The refusal leaves the object alone, and the test deletes it itself.
	Texture* stray = this->render->_deviceCreateTexture(true);
	EXPECT_THROW(this->render->destroyTexture(stray), dorvik::_ContainerElementNotFoundException);
	delete stray;
	// Walks its own copy of the pointers, since the render system's list shrinks with each call.
	for (Texture* texture : held)
	{
		this->render->destroyTexture(texture);
	}
	EXPECT_TRUE(this->render->getTextures().empty());
	Texture* again = this->render->createTexture(1, 1, Color::White, vessa::Image::Format::RGBA);
	EXPECT_EQ(this->listed(), std::vector<Texture*>{again});
}

// Textures destroyed together go as one by one: the bound one is unbound and the others stay listed in their order
// and usable; in a list with one not held, the ones before it are destroyed and the refusal follows.
TEST_F(RenderSystemTest, TexturesDestroyedTogetherLeaveTheOthersUsable)
{
	std::vector<Texture*> made = this->makeTextures(7);
	this->render->setTexture(made[3]);
	// The draw puts the texture on the device as well, so what is destroyed next is really bound
	// and not just selected.
	this->render->render(RenderOperation::TriangleList, this->quad, 6, Color::White);
	this->render->destroyTextures(darray<Texture*>{made[3], made[0], made[6], made[1]});
	EXPECT_EQ(this->render->getTexture(), nullptr) << "the bound texture is let go of";
	EXPECT_EQ(this->listed(), (std::vector<Texture*>{made[2], made[4], made[5]}));
	EXPECT_EQ(this->render->getVRamSize(), (3 + 5 + 6) * 4);
	this->render->destroyTextures(darray<Texture*>());
	EXPECT_EQ(this->listed(), (std::vector<Texture*>{made[2], made[4], made[5]})) << "an empty list changes nothing";
	// Binds a survivor and draws with it, which would fail if the removal had damaged the entries
	// that stayed.
	this->render->setTexture(made[4]);
	this->render->render(RenderOperation::TriangleList, this->quad, 6, Color::White);
	EXPECT_EQ(this->render->getTexture(), made[4]);
	EXPECT_TRUE(made[4]->isLoaded());

	Texture* stray = this->render->_deviceCreateTexture(true);
	// The list is worked through in order and nothing is rolled back: made[2] is gone when the
	// stray throws, and made[5] after it is not touched.
	EXPECT_THROW(this->render->destroyTextures(darray<Texture*>{made[2], stray, made[5]}), dorvik::_ContainerElementNotFoundException);
	delete stray;
	EXPECT_EQ(this->listed(), (std::vector<Texture*>{made[4], made[5]})) << "the one before the stray is gone";
	// Given in the reverse of their listed order, and made[4] is still bound at this point.
	this->render->destroyTextures(darray<Texture*>{made[5], made[4]});
	EXPECT_TRUE(this->listed().empty());
	EXPECT_EQ(this->render->getTexture(), nullptr);
}

TEST_F(RenderSystemTest, VRamSizeSumsLoadedTextures)
{
	this->render->createTexture(4, 2, Color::White, vessa::Image::Format::RGBA);
	this->render->createTexture(3, 3, Color::White, vessa::Image::Format::Alpha);
	// RGBA takes 4 bytes a texel and Alpha 1, so the sum is 32 + 9 = 41.
	EXPECT_EQ(this->render->getVRamSize(), 4 * 2 * 4 + 9);
}

TEST(Matrix4Test, ProductsTranslateScaleRotate)
{
	mivra::Matrix4 m;
	m.translate(10, 20, 0);
	// Each call multiplies on the right, so the scale leaves the earlier translation as it is:
	// m[12] stays 10 and does not become 20.
	m.scale(2, 3, 1);
	EXPECT_FLOAT_EQ(m[0], 2.0f);
	EXPECT_FLOAT_EQ(m[5], 3.0f);
	EXPECT_FLOAT_EQ(m[12], 10.0f);
	EXPECT_FLOAT_EQ(m[13], 20.0f);
	mivra::Matrix4 r;
	// The axis has length 5 and must be normalized first, or the elements would not come out as
	// the plain sine and cosine of 90 degrees.
	r.rotate(90, 0, 0, 5);
	EXPECT_NEAR(r[0], 0.0f, 1e-6);
	EXPECT_NEAR(r[1], 1.0f, 1e-6);
	EXPECT_NEAR(r[4], -1.0f, 1e-6);
	EXPECT_NEAR(r[5], 0.0f, 1e-6);
}
