#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dorvik/String.h"
#include "vessa/RenderSystem.h"

namespace support
{
	// A render system without a device: every device call is recorded, in order, as text.
	class FakeRenderSystem : public vessa::RenderSystem
	{
	public:
		std::vector<std::string> calls;
		bool deviceCreates = true;
		int64_t vramSize = 0;

		explicit FakeRenderSystem(const dstr& name = "FakeRender") { this->name = name; }
		// As a back-end does: destroy first, so deleting it while created is orderly.
		~FakeRenderSystem() override { this->destroy(); }

		void presentFrame() override
		{
			this->calls.push_back("presentFrame");
			vessa::RenderSystem::presentFrame();
		}
		int64_t getVRamSize() override { return this->vramSize; }
		void _deviceInit() override { this->calls.push_back("_deviceInit"); }
		bool _deviceCreate(Options options) override
		{
			this->calls.push_back("_deviceCreate(" + std::string(options.toString()) + ")");
			return this->deviceCreates;
		}
		bool _deviceDestroy() override
		{
			this->calls.push_back("_deviceDestroy");
			return true;
		}
		void _deviceAssignWindow(vessa::Window* window) override
		{
			(void)window;
			this->calls.push_back("_deviceAssignWindow");
		}
		void _deviceClear(bool depth) override { this->calls.push_back(depth ? "_deviceClear(depth)" : "_deviceClear"); }
		void _deviceChangeResolution(int width, int height, bool fullscreen) override
		{
			this->calls.push_back(
			    std::string(dorvik::format("_deviceChangeResolution(%d,%d,%s)", width, height, fullscreen ? "yes" : "no")));
		}
	};
} // namespace support
