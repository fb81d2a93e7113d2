#pragma once

class QString;

// Deletes the folder at path with everything in it. A link (symbolic link, junction, shortcut) is
// deleted as a link and never followed, so nothing outside the folder is touched; a link at path
// itself is deleted as a link too. Returns false when something could not be deleted; whatever
// was deleted before stays deleted. A path where nothing exists counts as deleted; a file there is
// left alone and gives false.
bool removeFolderTree(const QString &path);
