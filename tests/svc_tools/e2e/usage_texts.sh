# The usage texts of the two tools, as printf formats.
control_usage='Description:\n\tCommand-line tool that controls a service.\n\nUsage:\n'
control_usage+='\tsvccontrol [command] [service_name]\n\n\t[command]\n\t  start\n\t  dacl\n\t  stop\n'
config_usage='Description:\n\tCommand-line tool that configures a service.\n\nUsage:\n'
config_usage+='\tsvcconfig [command] [service_name]\n\n\t[command]\n\t  query\n\t  describe\n'
config_usage+='\t  disable\n\t  enable\n\t  delete\n'
