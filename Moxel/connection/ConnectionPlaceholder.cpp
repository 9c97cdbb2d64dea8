// Replaced as the connection layer lands.
