#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "dorvik/Util.h"
#include "support/GameDriver.h"
#include "vantor/SceneManager.h"
#include "vantor/menu/Dialog.h"
#include "vantor/vantor.h"
#include "vessaui/Label.h"

// Bytes of the player's files as the shell tests plant and read them.
namespace shell
{
	// "" when the file is missing or cannot be read.
	inline std::string readBytes(const std::string& path)
	{
		std::ifstream stream(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
	}

	inline void writeBytes(const std::string& path, const std::string& bytes)
	{
		std::ofstream stream(path, std::ios::binary | std::ios::trunc);
		stream.write(bytes.data(), (std::streamsize)bytes.size());
	}

	// The 4-byte checksum companion of a file set's file: CRC-32, little-endian.
	inline std::string crcCompanion(const std::string& bytes)
	{
		uint32_t crc = dorvik::crc32(bytes.data(), bytes.size());
		return std::string{(char)(crc & 0xFF), (char)((crc >> 8) & 0xFF), (char)((crc >> 16) & 0xFF), (char)((crc >> 24) & 0xFF)};
	}
	// The Ok dialog that tells the player about their files.
	inline const char* const okDialog = "menu/dialog/ok";

	// What the Ok dialog says, without the formatting tags around a folder name.
	inline std::string dialogText(const driver::GameDriver& game)
	{
		vessaui::Label* label = dynamic_cast<vessaui::Label*>(game.findObject(okDialog, "text_dialog_0"));
		if (label == nullptr)
		{
			return "<no label>";
		}
		std::string text = label->getText().c_str();
		for (const char* tag : {"[-]", "[/-]"})
		{
			for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag))
			{
				text.erase(at, std::strlen(tag));
			}
		}
		return text;
	}

	inline bool dialogVisible()
	{
		vantor::menu::Dialog* dialog = (vantor::sceneManager != nullptr ? vantor::sceneManager->findDialog(okDialog) : nullptr);
		return (dialog != nullptr && dialog->isVisible());
	}
} // namespace shell
