// Stands in for the game until the application shell exists: takes the single-instance lock,
// then runs the library's main loop over a headless window until its standard input closes.
// Prints "READY" once the loop is about to start.
#include <cstdio>
#include <poll.h>
#include <unistd.h>

#include "support/FakeRenderSystem.h"
#include "support/FakeWindow.h"
#include "vessa/Platform.h"
#include "vessa/RenderSystem.h"
#include "vessa/UpdateDelegate.h"
#include "vessa/vessa.h"

namespace
{
	class StandIn : public vessa::UpdateDelegate
	{
	public:
		bool onUpdate(float timeDelta) override
		{
			(void)timeDelta;
			struct pollfd input = {STDIN_FILENO, POLLIN, 0};
			if (::poll(&input, 1, 10) <= 0)
			{
				return true;
			}
			char buffer[64];
			return (::read(STDIN_FILENO, buffer, sizeof(buffer)) > 0);
		}
	};

	StandIn standIn;

	void applicationInit(const darray<dstr>& args)
	{
		(void)args;
		// No back-end is built yet: the library keeps objects that exist before its start-up.
		vessa::renderSystem = new support::FakeRenderSystem();
		vessa::window = new support::FakeWindow();
		vessa::init(vessa::RenderSystemType::Default, vessa::WindowType::Default);
		vessa::renderSystem->create(vessa::RenderSystem::Options());
		vessa::createWindow(640, 480, false, "vessa stand-in");
		vessa::window->setUpdateDelegate(&standIn);
		std::printf("READY\n");
		std::fflush(stdout);
	}

	void applicationDestroy()
	{
		vessa::destroy();
	}
} // namespace

int main(int argc, char** argv)
{
	if (!vessa::checkSingleInstance("", vessa::getExecutablePath()))
	{
		return 0;
	}
	int result = vessa::main(argc, argv, applicationInit, applicationDestroy);
	vessa::closeSingleInstance();
	return result;
}
