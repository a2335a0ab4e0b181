#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "support/DrawRecorder.h"
#include "support/UiFixture.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/Texture.h"

namespace support
{
	// One textured rectangle of a triangle list: its top-left and bottom-right corners with their
	// texture coordinates (the list's six vertices per quad put them first and last).
	struct Quad
	{
		float x0 = 0.0f;
		float y0 = 0.0f;
		float x1 = 0.0f;
		float y1 = 0.0f;
		float u0 = 0.0f;
		float v0 = 0.0f;
		float u1 = 0.0f;
		float v1 = 0.0f;
	};

	inline std::ostream& operator<<(std::ostream& out, const Quad& q)
	{
		return out << "(" << q.x0 << "," << q.y0 << "-" << q.x1 << "," << q.y1 << " uv " << q.u0 << "," << q.v0 << "-" << q.u1 << ","
		           << q.v1 << ")";
	}

	inline bool near(const Quad& a, const Quad& b, float tolerance = 0.0005f)
	{
		const float first[8] = {a.x0, a.y0, a.x1, a.y1, a.u0, a.v0, a.u1, a.v1};
		const float second[8] = {b.x0, b.y0, b.x1, b.y1, b.u0, b.v0, b.u1, b.v1};
		for (int i = 0; i < 8; ++i)
		{
			if (std::fabs(first[i] - second[i]) > tolerance)
			{
				return false;
			}
		}
		return true;
	}

	// The quads of a list of six vertices each, checking that each is two triangles of one rectangle.
	inline std::vector<Quad> quadsOf(const std::vector<vessa::TexturedVertex>& v)
	{
		std::vector<Quad> result;
		EXPECT_EQ(v.size() % 6, 0u);
		for (size_t i = 0; i + 5 < v.size(); i += 6)
		{
			const vessa::TexturedVertex* q = &v[i];
			EXPECT_TRUE(q[1].x == q[3].x && q[1].y == q[3].y && q[2].x == q[4].x && q[2].y == q[4].y) << "quad " << i / 6;
			EXPECT_TRUE(q[0].x == q[2].x && q[1].x == q[5].x && q[0].y == q[1].y && q[2].y == q[5].y) << "quad " << i / 6;
			result.push_back(Quad{q[0].x, q[0].y, q[5].x, q[5].y, q[0].u, q[0].v, q[5].u, q[5].v});
		}
		return result;
	}

	inline void expectQuads(const std::vector<Quad>& seen, const std::vector<Quad>& expected)
	{
		ASSERT_EQ(seen.size(), expected.size());
		for (size_t i = 0; i < seen.size(); ++i)
		{
			EXPECT_TRUE(near(seen[i], expected[i])) << "quad " << i << " is " << seen[i] << ", expected " << expected[i];
		}
	}

	// The UI library on the recording render system, with the textured draws recorded and UI
	// textures made in memory at a given size.
	class ImageTest : public UiTest
	{
	protected:
		DrawRecorder* recorder = nullptr;
		std::vector<vessaui::Texture*> textures;

		void SetUp() override
		{
			UiTest::SetUp();
			this->recorder = DrawRecorder::install();
		}
		void TearDown() override
		{
			for (vessaui::Texture* texture : this->textures)
			{
				delete texture;
			}
			UiTest::TearDown();
		}

		// A loaded texture of that size, owned by the fixture.
		vessaui::Texture* texture(int width, int height, const dstr& name = "tex")
		{
			vessa::Texture* texture = this->render->createTexture(width, height, vessa::Color::White, vessa::Image::Format::RGBA);
			this->textures.push_back(new vessaui::Texture(name, "", texture, false));
			return this->textures.back();
		}
		const std::vector<DrawRecorder::TexturedCall>& draws() const { return this->recorder->textured; }
		// The quads of the last textured draw, or none.
		std::vector<Quad> lastQuads() const
		{
			return (this->recorder->textured.empty() ? std::vector<Quad>() : quadsOf(this->recorder->textured.back().vertices));
		}
	};
} // namespace support
